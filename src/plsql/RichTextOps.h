// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QSyntaxHighlighter>
#include <QString>

// Text operations of the rich-text PL/SQL editor. Its box keeps LF line ends.
namespace plsql {

// The colour group of a word typed in the rich-text editor: 1 data types (red), 6 keywords
// (blue), 0 anything else (black). Any letter case.
int keywordGroup(const QString& word);
QColor keywordColour(int group);

// Colours the words of a rich-text box by their group as the text changes; only line ends,
// Tab, blank and parentheses delimit words. The colours live in the box's layout, not in its
// text, so they never reach the undo list and a re-inserted word takes its colour at once.
class KeywordHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit KeywordHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;
};

// The selection indented by three blanks on each of its lines.
QString indentLines(const QString& text);
// "--" before the text and after every line end in it.
QString commentText(const QString& text);

} // namespace plsql
