// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/CompletionPopup.h"

#include "platform/CodeEditor.h"
#include "platform/Ui.h"
#include "sqleditor/EditorTarget.h"
#include "widgets/ListView.h"
#include "widgets/Twips.h"

#include <QKeyEvent>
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
    move(popupPositionAtCaret(txtControl()));
    m_list->setFocus();
    platform::ui::showModal(*this);
}

bool CompletionPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            insertSelected();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        default:
            break;
        }
    }
    return ToolDialog::eventFilter(watched, event);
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
    if (QWidget* window = txtWindow())
        window->activateWindow();
    if (target)
        target->setFocus();
    accept();
}

} // namespace sqleditor
