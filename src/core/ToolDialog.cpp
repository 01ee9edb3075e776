// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolDialog.h"

#include <Qsci/qsciscintilla.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <stdexcept>

// Keeps what an opener hands to a dialog and reaches the dialog's text boxes by object name.
// setBoxText, boxText and isBoxLocked all go through textBox, which finds the widget and admits
// four editor classes, and then cast again to use that class's own calls. Support for another
// editor class has to be added in textBox and in all three.
ToolDialog::ToolDialog(QWidget* parent)
    : QDialog(parent)
{
}

void ToolDialog::setDbc(const db::ConnectionPtr& dbd)
{
    m_connection = dbd;
}

void ToolDialog::setStr(const QString& text)
{
    m_str = text;
}

void ToolDialog::setTxt(QWidget* control, QWidget* window)
{
    // Both members are QPointers, so they become null when the widget is destroyed; users of
    // txtControl() and txtWindow() must allow for that.
    m_txtControl = control;
    m_txtWindow = window;
}

QWidget* ToolDialog::textBox(const QString& name) const
{
    // The search covers all descendants and ignores the type, so a widget of another class found
    // under this name leads to the exception.
    QWidget* widget = findChild<QWidget*>(name);
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget)
        || qobject_cast<QsciScintilla*>(widget))
        return widget;
    throw std::runtime_error(
        QStringLiteral("The dialog %1 has no text box %2.").arg(objectName(), name).toStdString());
}

void ToolDialog::setBoxText(const QString& name, const QString& text, bool locked)
{
    QWidget* widget = textBox(name);
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->setText(text);
        line->setReadOnly(locked);
    } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
        // Set as plain text, so markup characters in the text appear as typed.
        rich->setPlainText(text);
        rich->setReadOnly(locked);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        plain->setPlainText(text);
        plain->setReadOnly(locked);
    } else if (auto* code = qobject_cast<QsciScintilla*>(widget)) {
        code->setText(text);
        code->setReadOnly(locked);
    }
}

QString ToolDialog::boxText(const QString& name) const
{
    QWidget* widget = textBox(name);
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->text();
    if (auto* rich = qobject_cast<QTextEdit*>(widget))
        return rich->toPlainText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return plain->toPlainText();
    // textBox admits only the four classes, so after three failed casts this one cannot be null.
    return qobject_cast<QsciScintilla*>(widget)->text();
}

bool ToolDialog::isBoxLocked(const QString& name) const
{
    QWidget* widget = textBox(name);
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->isReadOnly();
    if (auto* rich = qobject_cast<QTextEdit*>(widget))
        return rich->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return plain->isReadOnly();
    return qobject_cast<QsciScintilla*>(widget)->isReadOnly();
}
