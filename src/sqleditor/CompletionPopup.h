// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolDialog.h"

class QKeyEvent;
class QTreeWidgetItem;

namespace widgets {
class ListView;
}

namespace sqleditor {

// A borderless list that opens modally at an editor's caret (setTxt gives the editor and its
// window). Enter or Tab writes the selected row's name into the editor and closes it; Esc
// closes it without writing; the arrow and page keys move in the list. Any other key closes it
// without writing and goes on into the editor, so nothing typed while it is open is lost, and
// no selection of its own is left behind. The subclasses fill the list and say what a row writes.
class CompletionPopup : public ToolDialog {
    Q_OBJECT
public:
    // Opens the popup under the caret of its editor and waits until it closes.
    void showAtCaret();

protected:
    CompletionPopup(const char* listName, int widthTwips, int heightTwips, QWidget* parent);

    widgets::ListView* list() const { return m_list; }
    // What a row writes into the editor: `codeEditor` is false for a rich-text box.
    virtual QString insertionText(const QTreeWidgetItem& row, bool codeEditor) const = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    // Handles a key typed while the list is open, whether it reached the list (the popup has
    // the focus) or the editor; true when the key goes no further.
    bool keyWhileOpen(QObject* watched, const QKeyEvent& key);
    void insertSelected();
    void closeWithoutInserting();
    void returnToEditor();

    widgets::ListView* m_list;
};

} // namespace sqleditor
