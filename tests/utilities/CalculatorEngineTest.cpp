// SPDX-License-Identifier: GPL-3.0-or-later
#include "CalculatorKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using utilities::AngleUnit;
using utilities::CalculatorEngine;

namespace {

struct KeyCase {
    const char* keys;
    const char* display;
    AngleUnit angle = AngleUnit::Radian;
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << '"' << c.keys << '"';
}

QString run(CalculatorEngine& engine, const char* keys)
{
    for (const QString& caption : test::captions(keys))
        engine.press(test::calcKey(caption));
    return engine.display();
}

class KeySequence : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeySequence, ShowsTheExpectedDisplay)
{
    CalculatorEngine engine;
    engine.setAngleUnit(GetParam().angle);
    EXPECT_EQ(run(engine, GetParam().keys), QString::fromLatin1(GetParam().display));
}

INSTANTIATE_TEST_SUITE_P(Entry, KeySequence, ::testing::Values(
    KeyCase{"5 6", " 56"},
    KeyCase{". 5", ".5"},
    KeyCase{"0 0 0", "0"},
    KeyCase{"0 . 0 5", "0.05"},
    KeyCase{"1 0 0", " 100"},
    KeyCase{"1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7 8 9 1 2 3", " 12345678912345678912"},
    KeyCase{"1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7 8 9 1 0 0", " 12345678912345678910"},
    KeyCase{"1 2 +/- 3", "-123"},
    KeyCase{"2 + 3 = 0", "0"},
    KeyCase{"2 + 3 = 4", " 4"}));

INSTANTIATE_TEST_SUITE_P(Operations, KeySequence, ::testing::Values(
    KeyCase{"2 + 3 =", " 5"},
    KeyCase{"2 + 3 = =", " 7"},
    KeyCase{"2 + 3 + 4 =", " 7"},
    KeyCase{"2 + X 4 =", " 0"},
    KeyCase{"7 - 9 =", "-2"},
    KeyCase{"6 X 7 =", " 42"},
    KeyCase{"1 / 4 =", " .25"},
    KeyCase{"8 / 2 = =", " 2"},
    KeyCase{"2 x^y 1 0 =", " 1024"},
    KeyCase{"7 Mod 3 =", " 1"},
    KeyCase{"7 +/- Mod 3 =", "-1"},
    KeyCase{"7 Mod 2 . 5 =", " 1"},
    KeyCase{"=", " 0"},
    KeyCase{"2 + 3 C 4 =", " 6"},
    KeyCase{"1 2 3 4 5 6 7 8 9 1 2 3 4 5 + 1 2 3 4 5 6 7 8 9 =", " 12345802369134"},
    KeyCase{"1 0 x^y 1 5 =", " 1E+15"},
    KeyCase{"1 0 x^y 2 0 +/- =", " 1E-20"}));

INSTANTIATE_TEST_SUITE_P(Failures, KeySequence, ::testing::Values(
    KeyCase{"5 / 0 =", "Division By Zero"},
    KeyCase{"7 Mod 0 . 4 =", "Division By Zero"},
    KeyCase{"0 1/X", "Division By Zero"},
    KeyCase{"0 x^y 1 +/- =", "Division By Zero"},
    KeyCase{"5 / 0 = 3", " 3"},
    KeyCase{"4 +/- Sqrt", "Infinity..."},
    KeyCase{"0 ln", "Invalid input for function"},
    KeyCase{"1 +/- log", "Invalid input for function"},
    KeyCase{"2ndf 0 Exp", "Invalid input for function"},
    KeyCase{"2 +/- x^y . 5 =", "Invalid input for function"},
    KeyCase{"1 0 x^y 4 0 0 =", "Overflow"},
    KeyCase{"1 0 0 0 Exp", "Overflow"},
    KeyCase{"1 7 1 n!", "Overflow"},
    KeyCase{"3 0 0 0 0 0 0 0 0 0 Hex", "Overflow"},
    KeyCase{"3 0 0 0 0 0 0 0 0 0 Mod 7 =", "Overflow"},
    KeyCase{"2 Shift Sin", "Invalid input for function"},
    KeyCase{"0 2ndf Sin", "Division By Zero"},
    KeyCase{"1 Shift Tanh", "Invalid input for function"}));

INSTANTIATE_TEST_SUITE_P(Memory, KeySequence, ::testing::Values(
    KeyCase{"5 M C MR", " 5"},
    KeyCase{"5 M 3 M+ MR", " 8"},
    KeyCase{"5 M MC MR", " 0"},
    KeyCase{"5 M CE MR", " 0"},
    KeyCase{"5 M CE 3 M+ MR", " 3"},
    KeyCase{"5 M 6", " 6"},
    KeyCase{"2 + 3 CE 4 =", " 6"}));

INSTANTIATE_TEST_SUITE_P(Functions, KeySequence, ::testing::Values(
    KeyCase{"Pi", " 3.14159265358979"},
    KeyCase{"3 Bin", " 11"},
    KeyCase{"6 Bin", " 110"},
    KeyCase{"6 . 9 +/- Bin", " 110"},
    KeyCase{"6 5 5 3 6 Bin", " 10000000000000000"},
    KeyCase{"1 2 n!", " 479001600"},
    KeyCase{"1 3 n!", " 6227020800"},
    KeyCase{"0 n!", " 1"},
    KeyCase{"2 x^2 2ndf log", " 10000"},
    KeyCase{"2 x^3", " 8"},
    KeyCase{"5 %", "0 .05"},
    KeyCase{"5 +/- %", "0-.05"},
    KeyCase{"5 % + 1 =", " 1.05"},
    KeyCase{"5 +/- Sign", "-1"},
    KeyCase{"0 Sign", "0"},
    KeyCase{"5 Sign", "1"},
    KeyCase{"2 5 5 Hex", "FF"},
    KeyCase{"1 +/- Hex", "FFFFFFFF"},
    KeyCase{"8 Oct", "10"},
    KeyCase{"2 . 5 Hex", "2"},
    KeyCase{"2 . 5 Rnd", " 2"},
    KeyCase{"3 . 5 Rnd", " 4"},
    KeyCase{"2 . 7 Int", " 2"},
    KeyCase{"2 . 7 +/- Int", "-3"},
    KeyCase{"7 +/- Abs", " 7"},
    KeyCase{"4 1/X", " .25"},
    KeyCase{"4 Sqrt", " 2"},
    KeyCase{"8 +/- Sqr3", "-2"},
    KeyCase{"1 ln", " 0"},
    KeyCase{"1 0 0 log", " 2"},
    KeyCase{"1 2ndf Exp", " 0"},
    KeyCase{"2ndf 0 ln", " 1"},
    KeyCase{"1 2 3 Len", " 3"},
    KeyCase{"4 Sqrt 5", " 5"}));

INSTANTIATE_TEST_SUITE_P(Angles, KeySequence, ::testing::Values(
    KeyCase{"3 0 Sin", " .5", AngleUnit::Degree},
    KeyCase{"6 0 Cos", " .5", AngleUnit::Degree},
    KeyCase{"3 0 2ndf Sin", " 2", AngleUnit::Degree},
    KeyCase{"0 Sin", " 0"},
    KeyCase{"1 Shift Tan", " 45", AngleUnit::Degree},
    KeyCase{". 5 Shift Sin", " 30", AngleUnit::Degree},
    KeyCase{"2 Shift 2ndf Sin", " 30", AngleUnit::Degree},
    KeyCase{"2 Shift 2ndf Cos", " 60", AngleUnit::Degree},
    KeyCase{"1 Shift 2ndf Tan", " 45", AngleUnit::Degree},
    KeyCase{"1 +/- Shift 2ndf Tan", " 135", AngleUnit::Degree},
    KeyCase{"1 Shift 2ndf Tan", " .785398163397448"},
    KeyCase{"0 Cosh", " 1"},
    KeyCase{"0 2ndf Cosh", " 1"},
    KeyCase{"1 Shift Cosh", " 0"},
    KeyCase{"1 Shift 2ndf Cosh", " 0"},
    KeyCase{"0 Shift Sinh", " 0"},
    KeyCase{"0 Shift Tanh", " 0"},
    KeyCase{"2 Tanh", " .964027580075817", AngleUnit::Degree},
    KeyCase{"2ndf 2ndf 0 Sin", " 0"}));

TEST(CalculatorEngine, TypedDisplayTextIsReadByTheNextComputingKey)
{
    CalculatorEngine engine;
    engine.setDisplay(QStringLiteral("1 2"));
    EXPECT_EQ(run(engine, "+ 3 ="), QStringLiteral(" 15"));
    engine.setDisplay(QStringLiteral("Division By Zero"));
    EXPECT_EQ(run(engine, "+ 3 ="), QStringLiteral(" 3"));
}

TEST(CalculatorEngine, OnlyDivisionByZeroBeeps)
{
    CalculatorEngine engine;
    int beeps = 0;
    engine.setBeep([&beeps] { ++beeps; });
    run(engine, "5 / 0 =");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(engine.entryCount(), 0);
    run(engine, "0 1/X");
    EXPECT_EQ(beeps, 2);
    run(engine, "0 ln 4 +/- Sqrt");
    EXPECT_EQ(beeps, 2);
}

TEST(CalculatorEngine, ModeKeysToggleAndStay)
{
    CalculatorEngine engine;
    run(engine, "2ndf Shift 3 Sin");
    EXPECT_TRUE(engine.secondFunction());
    EXPECT_TRUE(engine.inverse());
    run(engine, "2ndf");
    EXPECT_FALSE(engine.secondFunction());
    EXPECT_TRUE(engine.inverse());
}

TEST(CalculatorEngine, ValueReadingFollowsTheDisplayRule)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0}, {" 1 2 ", 12}, {"-.5", -0.5}, {"+3", 3}, {"1.5E3x", 1500}, {"2.5d-1", 0.25},
        {"1e", 1}, {"1.2.3", 1.2}, {"FF", 0}, {"Division By Zero", 0}, {"0 .05", 0.05}, {"-", 0},
        {"1E-400", 0}, {"0.5e-400", 0}, {"12345e-330", 0}, {".000001D-320", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CalculatorEngine::valueOf(QString::fromLatin1(c.text)), c.value) << c.text;
    for (const char* huge : {"1E400", "0.5e400", ".0001e400", "00.0009E+312", "-0.5e400"})
        EXPECT_EQ(std::abs(CalculatorEngine::valueOf(QString::fromLatin1(huge))),
                  std::numeric_limits<double>::infinity())
            << huge;
}

TEST(CalculatorEngine, NumberFormIsLocaleFree)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, " 0"}, {-0.0, " 0"}, {0.5, " .5"}, {-0.5, "-.5"}, {42, " 42"}, {1e15, " 1E+15"},
        {123456789012345, " 123456789012345"}, {0.0001, " .0001"}, {0.00001, " 1E-05"},
        {1.0 / 3, " .333333333333333"}, {-2.5e-20, "-2.5E-20"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalculatorEngine::numberForm(c.value), QString::fromLatin1(c.text)) << c.value;
}

} // namespace
