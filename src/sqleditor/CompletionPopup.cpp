// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/CompletionPopup.h"

#include "platform/CodeEditor.h"
#include "platform/Ui.h"
#include "sqleditor/EditorTarget.h"
#include "widgets/ListView.h"
#include "widgets/Twips.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace sqleditor {

CompletionPopup::CompletionPopup(const char* listName, int widthTwips, int heightTwips, QWidget* parent)
    : ToolDialog(parent)
    , m_list(new widgets::ListView(this))
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(widgets::twipsToPixels(widthTwips), widgets::twipsToPixels(heightTwips));
    m_list->setObjectName(QLatin1String(listName));
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setHeaderHidden(true);
    m_list->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
}

void CompletionPopup::showAtCaret()
{
    if (m_list->itemCount() > 0) {
        m_list->setHeaderHidden(false);
        m_list->setCurrentItem(m_list->item(0));
    }
    const QPointer<QWidget> target = txtControl();
    move(popupPositionAtCaret(target));
    // Keys typed ahead still reach the editor while the list opens: they are the list's too.
    if (target)
        target->installEventFilter(this);
    m_list->setFocus();
    platform::ui::showModal(*this);
    if (target)
        target->removeEventFilter(this);
}

void CompletionPopup::done(int result)
{
    if (QWidget* target = txtControl())
        target->removeEventFilter(this);
    ToolDialog::done(result);
}

bool CompletionPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_list || watched == txtControl()))
        return keyWhileOpen(watched, *static_cast<QKeyEvent*>(event));
    return ToolDialog::eventFilter(watched, event);
}

namespace {

void sendCopy(QObject* receiver, const QKeyEvent& key)
{
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                   key.nativeModifiers(), key.text(), key.isAutoRepeat(), key.count());
    QCoreApplication::sendEvent(receiver, &copy);
}

} // namespace

bool CompletionPopup::keyWhileOpen(QObject* watched, const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        insertSelected();
        return true;
    case Qt::Key_Escape:
        closeWithoutInserting();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (watched != m_list)
            sendCopy(m_list, key);
        return watched != m_list;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        // A modifier alone types nothing yet.
        return false;
    default:
        break;
    }
    // Anything else is typing: the list closes and the key goes on into the editor.
    const QPointer<QWidget> target = txtControl();
    closeWithoutInserting();
    if (watched != m_list)
        return false;
    if (target)
        sendCopy(target, key);
    return true;
}

void CompletionPopup::insertSelected()
{
    // Whatever went wrong with the editor, Enter and Tab close the popup.
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    QWidget* target = txtControl();
    if (!selected.isEmpty() && target) {
        const bool codeEditor = qobject_cast<platform::CodeEditor*>(target) != nullptr;
        insertIntoTarget(target, insertionText(*selected.first(), codeEditor), ColourAfter::Black);
    }
    returnToEditor();
    accept();
}

void CompletionPopup::closeWithoutInserting()
{
    // The letters the opener marked for replacing stay as typed, unmarked: a run after this
    // takes the whole statement, not a selection the user never made.
    dropSelection(txtControl());
    returnToEditor();
    reject();
}

void CompletionPopup::returnToEditor()
{
    if (QWidget* window = txtWindow())
        window->activateWindow();
    if (QWidget* target = txtControl())
        target->setFocus();
}

} // namespace sqleditor
