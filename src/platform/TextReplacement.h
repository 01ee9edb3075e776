// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <utility>
#include <vector>

namespace platform {

// Every match of a search replaced in one change of a text: the piece from the first match to
// the end of the last is set anew, so an editor pays for one change however many matches there
// are, and one undo brings the old text back. Positions count the text's units (UTF-8 bytes or
// UTF-16 code units).
class TextReplacement {
public:
    using Match = std::pair<qsizetype, qsizetype>; // start, end (past its last unit)

    // `matches` in order and apart; each becomes a replacement of `replacementSize` units.
    TextReplacement(std::vector<Match> matches, qsizetype replacementSize);

    qsizetype count() const { return qsizetype(m_matches.size()); }
    // The piece that changes: from the first match's start to the last one's end.
    qsizetype start() const { return m_matches.empty() ? 0 : m_matches.front().first; }
    qsizetype end() const { return m_matches.empty() ? 0 : m_matches.back().second; }

    // The piece with every match replaced; `piece` is the old text from start() to end().
    template <typename Text, typename View>
    Text replaced(View piece, const Text& replacement) const
    {
        Text text;
        text.reserve(piece.size() - m_matchedUnits + count() * qsizetype(replacement.size()));
        qsizetype at = start();
        for (const auto& [first, last] : m_matches) {
            text.append(piece.sliced(at - start(), first - at));
            text.append(replacement);
            at = last;
        }
        return text;
    }

    // Where a position of the old text stands in the new one: moved by the replacements before
    // it; a position inside a match goes to the start of its replacement.
    qsizetype moved(qsizetype position) const;

private:
    std::vector<Match> m_matches;
    qsizetype m_replacementSize;
    qsizetype m_matchedUnits = 0;
};

} // namespace platform
