// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"

#include <QDialog>
#include <QPointer>
#include <QString>

// The side of the child-window protocol a dialog offers: it takes the caller's connection
// (setDbc) and, as it needs, a text (setStr) or the control to work on (setTxt). Openers
// fill its named boxes (txtTabName, txtSchema ...) by name before showing it.
class ToolDialog : public QDialog {
    Q_OBJECT
public:
    explicit ToolDialog(QWidget* parent = nullptr);

    // Stores the connection the dialog queries and runs its statement on (the caller's, not a copy).
    virtual void setDbc(const db::ConnectionPtr& dbd);
    virtual void setStr(const QString& text);
    // The control a find dialog searches and the window that holds it.
    virtual void setTxt(QWidget* control, QWidget* window);

    const db::ConnectionPtr& connection() const { return m_connection; }
    const QString& str() const { return m_str; }
    QWidget* txtControl() const { return m_txtControl; }
    QWidget* txtWindow() const { return m_txtWindow; }

    // The named box, nullptr when the dialog has none of that type.
    template <class T = QWidget>
    T* box(const QString& name) const
    {
        return findChild<T*>(name);
    }
    // Puts `text` into a named text box (line edit, text edit or code editor) and locks it
    // against typing or leaves it editable. Throws std::runtime_error when there is no such box.
    void setBoxText(const QString& name, const QString& text, bool locked = false);
    // The text of a named text box; throws std::runtime_error when there is no such box.
    QString boxText(const QString& name) const;
    // Whether the named text box refuses typing; throws when there is no such box.
    bool isBoxLocked(const QString& name) const;

private:
    QWidget* textBox(const QString& name) const;

    db::ConnectionPtr m_connection;
    QString m_str;
    QPointer<QWidget> m_txtControl;
    QPointer<QWidget> m_txtWindow;
};
