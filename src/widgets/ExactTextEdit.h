// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QTextEdit>

namespace widgets {

// A plain-text box whose text reads back exactly as it was set, with the user's edits made to
// it. QTextEdit's own plain text drops every carriage return, turns no-break spaces into spaces
// and line separators into line feeds; here what the user did not touch stays as it came, and
// a line break the user types is the text's own line end (its first one; a line feed when it
// has none).
class ExactTextEdit final : public QTextEdit {
    Q_OBJECT
public:
    explicit ExactTextEdit(QWidget* parent = nullptr);

    void setExactText(const QString& text);
    QString exactText() const;

private:
    void documentChanged();

    QString m_shown;        // the document's raw text as last seen: U+2029 between paragraphs
    QStringList m_breaks;   // what each paragraph or line separator in m_shown stands for
    QString m_typedBreak;   // what a line break the user types stands for
    bool m_loading = false;
};

} // namespace widgets
