// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

#include <gtest/gtest.h>

namespace test {

// The whole text of a label (a status panel) shows in it, none of it cut off.
inline ::testing::AssertionResult showsWholeText(const QLabel& label)
{
    const int needed = label.fontMetrics().horizontalAdvance(label.text());
    if (needed <= label.contentsRect().width())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << '"' << label.text().toStdString() << "\" needs " << needed
                                         << " pixels; " << label.objectName().toStdString() << " has "
                                         << label.contentsRect().width();
}

} // namespace test
