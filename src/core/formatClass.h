// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <vector>

class QTextEdit;

// One word of a text: its characters and where they stand (zero-based).
struct WordSpan {
    QString text;
    qint32 start = 0;
    qint32 length = 0;
};

// Colours SQL and PL/SQL in a rich-text box: keywords blue, data types red, comments green.
class formatClass {
public:
    // Fills the keyword and data-type tables.
    void setKeyWords();
    // Colours the box's text in place with its painting suspended. The colour argument is
    // accepted for the callers' sake; the colours are fixed.
    void txtFind(QTextEdit& richStr, const QString& strColor = {});
    // Splits a text into its words (see words()).
    void getWord(const QString& text);

    const std::array<QString, 101>& keyWords() const { return m_keyWords; }
    const std::array<QString, 11>& dataTypes() const { return m_dataTypes; }
    const std::vector<WordSpan>& words() const { return m_words; }
    // The last used index of words(); -1 when the text has no word.
    qint32 wordCount() const { return qint32(m_words.size()) - 1; }

private:
    std::array<QString, 101> m_keyWords;
    std::array<QString, 11> m_dataTypes;
    std::vector<WordSpan> m_words;
};
