// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/frmFind.h"

#include "platform/CodeEditor.h"
#include "platform/TextReplacement.h"
#include "platform/Ui.h"
#include "sqleditor/EditorText.h"
#include "widgets/Named.h"
#include "widgets/Twips.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

using widgets::named;

namespace {

// The text boxes the dialog works on, through one face: a rich-text or plain-text box or a
// code editor. Offsets are 0-based into text().
struct TextBox {
    // The methods test this widget with qobject_cast at each call. A null widget or one of another
    // class fails all three casts, so reads give empty text and position 0, and edits do nothing.
    QWidget* widget = nullptr;

    QString text() const
    {
        if (auto* rich = qobject_cast<QTextEdit*>(widget))
            return rich->toPlainText();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
            return plain->toPlainText();
        if (auto* code = qobject_cast<platform::CodeEditor*>(widget))
            return code->text();
        return {};
    }

    int selStart() const
    {
        if (auto* rich = qobject_cast<QTextEdit*>(widget))
            return rich->textCursor().selectionStart();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
            return plain->textCursor().selectionStart();
        // SCI_GETSELECTIONSTART answers in bytes of UTF-8. Fetching the text from byte 0 up to
        // there and counting its characters turns that into an offset into text(): behind a single
        // "é" the byte position is 2 and the result is 1.
        if (auto* code = qobject_cast<platform::CodeEditor*>(widget)) // Scintilla counts bytes
            return int(code->text(0, int(code->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART))).size());
        return 0;
    }

    template <typename Box>
    static void selectIn(Box* box, int start, int length)
    {
        // textCursor() hands out a copy, so the box shows nothing of this until setTextCursor. The
        // first setPosition sets both ends at start; the second moves only the position, which
        // leaves the caret at the end of the match.
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
    }

    // Selects `length` characters from `start`; a length of 0 puts the caret there.
    void select(int start, int length) const
    {
        // Only the start is clamped to the text. The caller has to pass a length that fits behind
        // it, as selectMatch does with a match it has just found.
        start = std::clamp(start, 0, int(text().size()));
        if (auto* rich = qobject_cast<QTextEdit*>(widget))
            selectIn(rich, start, length);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
            selectIn(plain, start, length);
        else if (auto* code = qobject_cast<platform::CodeEditor*>(widget)) {
            // The caret goes to the end of the range first and the anchor back to its start
            // second. SCI_SETANCHOR leaves the caret where it is, so the two together make the
            // selection.
            code->setCaretPosition(start + length);
            if (length > 0) // Scintilla counts bytes of UTF-8
                code->SendScintilla(QsciScintilla::SCI_SETANCHOR,
                                    static_cast<unsigned long>(code->text().left(start).toUtf8().size()));
        }
    }

    // A read-only box keeps its text, as a read-only code editor does.
    void replaceSelection(const QString& with) const
    {
        // insertPlainText puts the text in place of the selection, or at the caret when nothing is
        // selected. Qt's read-only flag stops the user's typing but not this call, hence the
        // explicit test.
        if (auto* rich = qobject_cast<QTextEdit*>(widget); rich && !rich->isReadOnly())
            rich->insertPlainText(with);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget); plain && !plain->isReadOnly())
            plain->insertPlainText(with);
        else if (auto* code = qobject_cast<platform::CodeEditor*>(widget))
            code->insertAtCaret(with);
    }

    void replaceAll(const QString& find, const QString& with, Qt::CaseSensitivity cs) const
    {
        // The code editor brings its own replace; the two Qt boxes share replaceAllIn, which needs
        // a search text that is not empty.
        if (auto* code = qobject_cast<platform::CodeEditor*>(widget))
            code->replaceAll(find, with, cs == Qt::CaseSensitive, false);
        else if (auto* rich = qobject_cast<QTextEdit*>(widget))
            replaceAllIn(rich, find, with, cs);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
            replaceAllIn(plain, find, with, cs);
    }

    // One edit of the text from the first match to the end of the last, so one Undo brings the
    // old text back; the selection and the view stay on the text they were on.
    template <typename Box>
    static void replaceAllIn(Box* box, const QString& find, const QString& with, Qt::CaseSensitivity cs)
    {
        // Edits through a QTextCursor get past the read-only flag, so it is tested here.
        if (box->isReadOnly())
            return;
        // toPlainText gives one character for each document position, so offsets found in this
        // string can be used as cursor positions below.
        const QString text = box->toPlainText();
        std::vector<platform::TextReplacement::Match> matches;
        // Each search starts behind the match before it, so matches never overlap: "aa" in "aaaa"
        // is found at 0 and 2, not at 1. An empty search text would not move `at` forward and the
        // loop would not end; on_cmdReplaceAll_clicked keeps it out.
        for (qsizetype at = text.indexOf(find, 0, cs); at >= 0; at = text.indexOf(find, at + find.size(), cs))
            matches.emplace_back(at, at + find.size());
        const platform::TextReplacement replacing(std::move(matches), with.size());
        // Without a match the document is left alone and gets no Undo step.
        if (replacing.count() == 0)
            return;
        // Both ends are worked out before the edit, while they still refer to the old text. Anchor
        // and position are kept apart so that a selection made backwards stays backwards.
        QTextCursor selection = box->textCursor();
        const auto anchor = int(replacing.moved(selection.anchor()));
        const auto position = int(replacing.moved(selection.position()));
        const int across = box->horizontalScrollBar()->value();
        const int down = box->verticalScrollBar()->value();

        // A second cursor does the edit, so the user's own selection is not used as the range to
        // overwrite.
        QTextCursor edit(box->document());
        edit.setPosition(int(replacing.start()));
        edit.setPosition(int(replacing.end()), QTextCursor::KeepAnchor);
        // insertText replaces the selected range as a single edit. For "a" to "bb" in "xayaz" the
        // range is 1 to 4, and "aya" becomes "bbybb" in one step.
        edit.insertText(
            replacing.replaced(QStringView(text).sliced(replacing.start(), replacing.end() - replacing.start()), with));

        // These positions count in the new text, so they can only be set after the insert.
        selection.setPosition(anchor);
        selection.setPosition(position, QTextCursor::KeepAnchor);
        box->setTextCursor(selection);
        // setTextCursor may scroll to bring the caret into view, so the scroll bars are put back
        // last.
        box->horizontalScrollBar()->setValue(across);
        box->verticalScrollBar()->setValue(down);
    }
};

} // namespace

// The dialog's widgets have it or its frame as parent, so Qt deletes them with it and the pointer
// members own nothing.
frmFind::frmFind(QWidget* parent)
    : ToolDialog(parent)
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("Search or Replace Text"));
    resize(widgets::twipsToPixels(5550), widgets::twipsToPixels(1845));

    txtFind = named(new QLineEdit(this), "txtFind");
    txtReplace = named(new QLineEdit(this), "txtReplace");
    auto* frame = new QGroupBox(QStringLiteral("Search Option"), this);
    chkCase = named(new QCheckBox(QStringLiteral("Match Case"), frame), "chkCase");
    (new QVBoxLayout(frame))->addWidget(chkCase);
    cmdFindFirst = named(new QPushButton(QStringLiteral("Find"), this), "cmdFindFirst");
    cmdFindNext = named(new QPushButton(QStringLiteral("Find Next"), this), "cmdFindNext");
    cmdReplace = named(new QPushButton(QStringLiteral("Replace"), this), "cmdReplace");
    cmdReplaceAll = named(new QPushButton(QStringLiteral("Replace All"), this), "cmdReplaceAll");
    cmdFindCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdFindCancel");

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Search"), this), 0, 0);
    grid->addWidget(txtFind, 0, 1);
    grid->addWidget(cmdFindFirst, 0, 2);
    grid->addWidget(cmdFindNext, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Replace"), this), 1, 0);
    grid->addWidget(txtReplace, 1, 1);
    grid->addWidget(cmdReplace, 1, 2);
    grid->addWidget(cmdReplaceAll, 1, 3);
    grid->addWidget(frame, 2, 0, 1, 2);
    grid->addWidget(cmdFindCancel, 2, 3, Qt::AlignBottom);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in txtFind would then
    // click one of them besides starting the search through returnPressed.
    for (QPushButton* button : {cmdFindFirst, cmdFindNext, cmdReplace, cmdReplaceAll, cmdFindCancel})
        button->setAutoDefault(false); // no default button: Enter belongs to the search box

    connect(cmdFindFirst, &QPushButton::clicked, this, &frmFind::on_cmdFindFirst_clicked);
    connect(txtFind, &QLineEdit::returnPressed, this, &frmFind::on_cmdFindFirst_clicked);
    connect(cmdFindNext, &QPushButton::clicked, this, &frmFind::on_cmdFindNext_clicked);
    connect(cmdReplace, &QPushButton::clicked, this, &frmFind::on_cmdReplace_clicked);
    connect(cmdReplaceAll, &QPushButton::clicked, this, &frmFind::on_cmdReplaceAll_clicked);
    connect(cmdFindCancel, &QPushButton::clicked, this, &frmFind::on_cmdFindCancel_clicked);
}

// Every call overwrites the search text left from the last box. A null or unsupported box is read
// as empty text with the caret at 0.
void frmFind::setTxt(QWidget* control, QWidget* window)
{
    ToolDialog::setTxt(control, window);
    txtFind->setText(GetCurrentWord2(control));
}

// The word is looked up at the start of the selection, which is the caret when nothing is
// selected.
QString frmFind::GetCurrentWord2(QWidget* box)
{
    const TextBox target{box};
    return sqleditor::wordAtCaret(target.text(), target.selStart(), 0);
}

Qt::CaseSensitivity frmFind::caseSensitivity() const
{
    return chkCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// Finds and selects in the box as it is now; nothing is remembered between calls, so text edited
// meanwhile is searched correctly. Callers make sure that the box exists and the search text is
// not empty.
bool frmFind::selectMatch(qsizetype from)
{
    const TextBox target{txtControl()};
    const qsizetype found = target.text().indexOf(txtFind->text(), from, caseSensitivity());
    if (found < 0)
        return false;
    target.select(int(found), int(txtFind->text().size()));
    // Focus moves to the box only after a hit; on a miss it stays put and the caller shows its
    // message.
    returnFocus();
    return true;
}

// Starts at the top of the text whatever is selected. Enter in the search box comes here too.
void frmFind::on_cmdFindFirst_clicked()
{
    if (txtFind->text().isEmpty() || !txtControl())
        return;
    if (!selectMatch(0))
        platform::ui::msgBox(this, QStringLiteral("Search string not found"), platform::ui::Buttons::Ok,
                             platform::ui::Icon::Information, QStringLiteral("Find"));
}

void frmFind::on_cmdFindNext_clicked()
{
    if (txtFind->text().isEmpty() || !txtControl())
        return;
    // From the second character of the current match on, so overlapping matches are found.
    const TextBox target{txtControl()};
    // With "aa" selected at 0 in "aaa", the caret goes to 2 and the search starts at 1, which
    // finds the overlapping match there. If nothing follows, the selection is gone and the caret
    // stays where it was put.
    const int caret = std::min(target.selStart() + 2, int(target.text().size()));
    target.select(caret, 0);
    if (!selectMatch(caret - 1))
        platform::ui::msgBox(this, QStringLiteral("No more occurrences found"), platform::ui::Buttons::Ok,
                             platform::ui::Icon::Information, QStringLiteral("Find"));
}

// Works on the selection that Find or Find Next left in the box, then moves on to the next match.
void frmFind::on_cmdReplace_clicked()
{
    if (!txtControl())
        return;
    TextBox{txtControl()}.replaceSelection(txtReplace->text());
    on_cmdFindNext_clicked();
    // Find Next hands the focus back only when it finds something; this covers a miss and an empty
    // search text.
    returnFocus();
}

void frmFind::on_cmdReplaceAll_clicked()
{
    // The two texts are compared exactly, so "abc" to "ABC" still runs with Match Case off.
    if (txtFind->text().isEmpty() || txtReplace->text() == txtFind->text() || !txtControl())
        return;
    TextBox{txtControl()}.replaceAll(txtFind->text(), txtReplace->text(), caseSensitivity());
}

void frmFind::on_cmdFindCancel_clicked()
{
    returnFocus();
    close();
}

void frmFind::returnFocus()
{
    // The window comes first, because setFocus gives a widget the keyboard only while its window
    // is the active one. Window and box are tested separately, as either may be null.
    if (QWidget* window = txtWindow())
        window->activateWindow();
    if (QWidget* box = txtControl())
        box->setFocus();
}

void frmFind::keyPressEvent(QKeyEvent* event)
{
    // Esc is no Cancel here: the dialog stays beside the editor until Cancel or its close box.
    if (event->key() == Qt::Key_Escape) {
        // QDialog would turn Esc into reject(). Accepting the event also keeps it from travelling
        // on to a parent.
        event->accept();
        return;
    }
    ToolDialog::keyPressEvent(event);
}
