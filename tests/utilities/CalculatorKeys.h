// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "utilities/CalculatorEngine.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable failure output for QString comparisons.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace test {

// The key captions of the window, so a case reads as the keys the user presses.
inline utilities::CalcKey calcKey(const QString& caption)
{
    using utilities::CalcKey;
    static const QHash<QString, CalcKey> keys = {
        {"1", CalcKey::Digit1}, {"2", CalcKey::Digit2}, {"3", CalcKey::Digit3}, {"4", CalcKey::Digit4},
        {"5", CalcKey::Digit5}, {"6", CalcKey::Digit6}, {"7", CalcKey::Digit7}, {"8", CalcKey::Digit8},
        {"9", CalcKey::Digit9}, {"0", CalcKey::Zero}, {".", CalcKey::Point},
        {"+", CalcKey::Plus}, {"-", CalcKey::Minus}, {"X", CalcKey::Multiply}, {"/", CalcKey::Divide},
        {"x^y", CalcKey::Power}, {"Mod", CalcKey::Mod}, {"=", CalcKey::Equal},
        {"M", CalcKey::Memory}, {"M+", CalcKey::MemoryPlus}, {"MR", CalcKey::Recall},
        {"MC", CalcKey::MemoryClear}, {"C", CalcKey::Clear}, {"CE", CalcKey::ClearAll},
        {"Abs", CalcKey::Abs}, {"Int", CalcKey::Int}, {"Sign", CalcKey::Sign}, {"1/X", CalcKey::Reciprocal},
        {"x^2", CalcKey::Square}, {"x^3", CalcKey::Cube}, {"Sqrt", CalcKey::SquareRoot},
        {"Sqr3", CalcKey::CubeRoot}, {"n!", CalcKey::Factorial}, {"%", CalcKey::Percent},
        {"+/-", CalcKey::PlusMinus}, {"Pi", CalcKey::Pi}, {"Rnd", CalcKey::Round}, {"Len", CalcKey::Len},
        {"Exp", CalcKey::Exp}, {"ln", CalcKey::Ln}, {"log", CalcKey::Log}, {"Hex", CalcKey::Hex},
        {"Oct", CalcKey::Oct}, {"Bin", CalcKey::Bin}, {"Sin", CalcKey::Sin}, {"Cos", CalcKey::Cos},
        {"Tan", CalcKey::Tan}, {"Sinh", CalcKey::Sinh}, {"Cosh", CalcKey::Cosh}, {"Tanh", CalcKey::Tanh},
        {"2ndf", CalcKey::SecondFunction}, {"Shift", CalcKey::Shift},
    };
    return keys.value(caption);
}

inline QStringList captions(const char* sequence)
{
    return QString::fromLatin1(sequence).split(u' ', Qt::SkipEmptyParts);
}

} // namespace test
