// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextReplacement.h"

#include <algorithm>

namespace platform {

// Sums the matched lengths once to size the new text, and maps old positions by walking the
// ordered matches.
TextReplacement::TextReplacement(std::vector<Match> matches, qsizetype replacementSize)
    : m_matches(std::move(matches))
    , m_replacementSize(replacementSize)
{
    for (const auto& [first, last] : m_matches)
        m_matchedUnits += last - first;
}

qsizetype TextReplacement::moved(qsizetype position) const
{
    qsizetype shift = 0;
    for (const auto& [first, last] : m_matches) {
        // Covers positions before and inside the match: with 2-5 and 8-11 each replaced by one
        // unit, 9 gives min(9, 8) - 2 = 6.
        if (position < last)
            return std::min(position, first) + shift;
        shift += m_replacementSize - (last - first);
    }
    return position + shift;
}

} // namespace platform
