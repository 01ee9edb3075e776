// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolDialog.h"

class QTreeWidgetItem;

namespace widgets {
class ListView;
}

namespace sqleditor {

// A borderless list that opens modally at an editor's caret (setTxt gives the editor and its
// window). Enter or Tab writes the selected row's name into the editor and closes it; Esc
// closes it without writing. The subclasses fill the list and say what a row writes.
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

private:
    void insertSelected();

    widgets::ListView* m_list;
};

} // namespace sqleditor
