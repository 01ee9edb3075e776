// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonitorTestSupport.h"

#include "monitors/ExplainPlan.h"
#include "monitors/MonitorSupport.h"

using monitors::SessionKey;

// Checks two helpers through exact results: grid cell text yields a session key only when both
// cells are plain positive whole numbers, and that key fills the kill statement; a user name and a
// time yield a plan id.
TEST(SessionKey, OnlyWholeNumbersInBothCellsSelectASession)
{
    struct Case {
        const char* sid;
        const char* serial;
        bool selects;
    };
    const Case cases[] = {
        {"42", "7", true},   {"", "7", false},     {"NULL", "7", false}, {" 42", "7", false},
        {"42'--", "7", false}, {"42", "", false},  {"-42", "7", false},  {"4.2", "7", false},
        {"0", "7", false},   {"99999999999", "7", false},
    };
    for (const Case& c : cases) {
        const auto key = monitors::sessionKeyFrom(QString::fromUtf8(c.sid), QString::fromUtf8(c.serial));
        EXPECT_EQ(key.has_value(), c.selects) << c.sid << "/" << c.serial;
        if (key) {
            EXPECT_EQ(monitors::killSessionSql(*key), "Alter system kill session '42,7'");
        }
    }
}

TEST(PlanStatementId, IsShortAndNeedsNoQuoting)
{
    // The last argument is milliseconds, padded to three digits, so 42 ends the id as 042.
    const QDateTime at(QDate(2026, 12, 16), QTime(7, 5, 9, 42));
    EXPECT_EQ(monitors::planStatementId(QStringLiteral("scott"), at), "scott20261216070509042");
    const QString id = monitors::planStatementId(QStringLiteral("O'Brien-Administrator\""), at);
    // Nine letters remain once punctuation is dropped, plus 17 time digits: 26 characters.
    EXPECT_EQ(id, "OBrienAdm20261216070509042");
    EXPECT_LE(id.size(), 30);
}

