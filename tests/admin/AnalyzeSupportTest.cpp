// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/AnalyzeSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks the name and sample-number predicates against tables of accepted and refused input. Each
// name goes through both name predicates, so a row also shows where they differ: a dotted pair is
// a qualified name but not a single identifier.
struct NameCase {
    const char* text;
    bool identifier;
    bool qualified;
};

TEST(AnalyzeSupport, NamesAreOneOrTwoPlainOrQuotedIdentifiers)
{
    // A dot inside quotes belongs to the name, so the "Emp.1" row still has two parts.
    const NameCase cases[] = {
        {"SCOTT", true, true},
        {"scott_1$#", true, true},
        {"\"my schema\"", true, true},
        {"SCOTT.EMP", false, true},
        {"\"a b\".\"Emp.1\"", false, true},
        {"", false, false},
        {"1SCOTT", false, false},
        {"_X", false, false},
        {"SCOTT EMP", false, false},
        {"SCOTT. EMP", false, false},
        {"A.B.C", false, false},
        {"\"A\"B\"", false, false},
        {"\"\"", false, false},
        {"SCOTT;DROP", false, false},
        {"SCOTT.EMP ", false, false},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(admin::analyze::isOracleIdentifier(QString::fromUtf8(c.text)), c.identifier) << c.text;
        EXPECT_EQ(admin::analyze::isQualifiedName(QString::fromUtf8(c.text)), c.qualified) << c.text;
    }
}

TEST(AnalyzeSupport, SampleIsDigitsWithAtMostOneDecimalPoint)
{
    for (const char* good : {"100", "5.5", "10.", ".5"})
        EXPECT_TRUE(admin::analyze::isSampleNumber(QString::fromUtf8(good))) << good;
    // A lone point has no digit and fails, although "10." and ".5" pass.
    for (const char* bad : {"", ".", "1.2.3", "-5", "1e2", "10 ", "10; drop"})
        EXPECT_FALSE(admin::analyze::isSampleNumber(QString::fromUtf8(bad))) << bad;
}

} // namespace
