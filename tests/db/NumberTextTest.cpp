// SPDX-License-Identifier: GPL-3.0-or-later
#include "DbTestSupport.h"

#include "db/NumberText.h"
#include "db/OdbcSupport.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

using db::DataType;

// The digits the driver is given for a NUMBER parameter; nothing when it refuses the value.
std::optional<QString> sentDigits(const QVariant& value)
{
    db::odbc::Parameter parameter;
    try {
        parameter.prepare(db::BoundValue{DataType::Numeric, db::Direction::Input, 0, value});
    } catch (const db::Error&) {
        return std::nullopt;
    }
    EXPECT_EQ(parameter.sqlType, SQL_NUMERIC);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(parameter.storage.constData()),
                              qsizetype(parameter.indicator) / qsizetype(sizeof(SQLWCHAR)));
}

const QString zeros123(123, u'0');
const QString zeros129(129, u'0');

// A typed number reaches the server as its decimal digits, every one kept, in the plain form the
// server keeps it in: no exponent, sign or zero that changes nothing, no blanks around it.
TEST(TypedNumbers, ReachTheServerWithEveryDigit)
{
    const struct {
        QString typed;
        QString sent;
    } cases[] = {
        {"12345678901234567890e1", "123456789012345678900"},
        {"1.23456789012345678901e3", "1234.56789012345678901"},
        {"1e5", "100000"},
        {"-1E-10", "-0.0000000001"},
        {"+2.50e+0", "2.5"},
        {".5e1", "5"},
        {"-0.000e7", "0"},
        {"12.5e-1", "1.25"},
        // NUMBER's edges: the largest magnitude below 1E126, the smallest it holds, and 40 digits
        // where the point lets its 20 base-100 digits keep them all.
        {"9.99e125", "999" + zeros123},
        {"-1e-130", "-0." + zeros129 + "1"},
        {"3333333333333333333333333333333333333333e-40", "0.3333333333333333333333333333333333333333"},
        // However far the zeros before the digits and the exponent after them move the point.
        {"0." + QString(1000100, u'0') + "1e1000200", "1" + QString(99, u'0')},
        // Without an exponent.
        {" 42 ", "42"},
        {"-12345678901234567890.123456789", "-12345678901234567890.123456789"},
        {"+7", "7"},
        {"1.50", "1.5"},
        {"0.0000000001", "0.0000000001"},
        {"007.0", "7"},
        {".5", "0.5"},
        {"-0", "0"},
        {"-0.000", "0"},
        {"100", "100"},
        {"12345678901234567890123456789012345678.9", "12345678901234567890123456789012345678.9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(sentDigits(c.typed), c.sent);
        EXPECT_TRUE(test::identical(db::typedNumberValue(DataType::Numeric, c.typed, "P_SAL"), c.sent));
    }
}

// Numbers the program holds go as the digits they stand for, never in an exponent form.
TEST(TypedNumbers, HeldNumbersGoAsTheirDigits)
{
    EXPECT_EQ(sentDigits(1e20), "100000000000000000000");
    EXPECT_EQ(sentDigits(-1e-10), "-0.0000000001");
    EXPECT_EQ(sentDigits(0.1), "0.1");
    EXPECT_EQ(sentDigits(qlonglong(-9223372036854775807LL - 1)), "-9223372036854775808");
    EXPECT_EQ(sentDigits(qulonglong(18446744073709551615ULL)), "18446744073709551615");
    EXPECT_EQ(sentDigits(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(sentDigits(1e200), std::nullopt);
    EXPECT_EQ(sentDigits(1e-200), std::nullopt);
}

// A text that is no number, or a number a NUMBER cannot hold, is refused naming the argument and
// the text, and the driver is given nothing; the empty text is NULL.
TEST(TypedNumbers, WhatANumberCannotHoldIsRefusedByName)
{
    const QString notANumber = QStringLiteral(" is not a number.");
    const QString beyond = QStringLiteral(
        " is a number a NUMBER cannot hold: it keeps magnitudes from 1E-130 up to but not including 1E126, with at "
        "most 39 or 40 significant digits, by the place of the point.");
    const struct {
        QString typed;
        QString tail;
    } cases[] = {
        {"abc", notANumber},
        {"12,5", notANumber},
        {"1.5.2", notANumber},
        {"1e", notANumber},
        {"e5", notANumber},
        {"1e5.5", notANumber},
        {"--1", notANumber},
        {"١٢", notANumber},   // Arabic-Indic digits
        {"1e126", beyond},
        {"-10e125", beyond},
        {"1e-131", beyond},
        {"0.9e-130", beyond},
        {"1e999999999999", beyond},
        // 40 digits whose point leaves the first base-100 digit half used: one too many.
        {"3.333333333333333333333333333333333333333", beyond},
        {"12345678901234567890123456789012345678901", beyond},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(sentDigits(c.typed), std::nullopt);
        try {
            db::typedNumberValue(DataType::Decimal, c.typed, "P_SAL");
            ADD_FAILURE() << "taken";
        } catch (const db::Error& error) {
            EXPECT_EQ(error.description(), "The text \"" + c.typed + "\" given for P_SAL" + c.tail);
        }
    }
    EXPECT_EQ(db::notANumberMessage("x", QString()), "The text \"x\" is not a number.");
    EXPECT_TRUE(test::identical(db::typedNumberValue(DataType::Numeric, QString(""), "P_SAL"), QVariant()));
    EXPECT_TRUE(test::identical(db::typedNumberValue(DataType::VarChar, QStringLiteral("1e5"), "NAME"), "1e5"));
    EXPECT_TRUE(test::identical(db::typedNumberValue(DataType::Double, QStringLiteral("1e200"), "RATE"), "1e200"));
}

// Binary floats and whole numbers go to the driver as typed when they are numbers; a text that
// is none is refused by name before anything is sent, as for a NUMBER.
TEST(TypedNumbers, OtherNumberKindsRefuseAllButNumbersByName)
{
    const struct {
        DataType type;
        QString typed;
        QVariant value;   // null: refused
    } cases[] = {
        {DataType::Double, "1e200", "1e200"},
        {DataType::Double, "-0.5", "-0.5"},
        {DataType::Double, "NaN", "NaN"},
        {DataType::Single, "-inf", "-inf"},
        {DataType::Double, "", QVariant()},
        {DataType::Integer, "42", "42"},
        {DataType::BigInt, " 7 ", " 7 "},
        {DataType::Double, "abc", {}},
        {DataType::Single, "12,5", {}},
        {DataType::Integer, "NaN", {}},
        {DataType::SmallInt, "4 2", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        if (!c.value.isNull() || c.typed.isEmpty()) {
            EXPECT_TRUE(test::identical(db::typedNumberValue(c.type, c.typed, "RATE"), c.value));
            continue;
        }
        try {
            db::typedNumberValue(c.type, c.typed, "RATE");
            ADD_FAILURE() << "taken";
        } catch (const db::Error& error) {
            EXPECT_EQ(error.description(), "The text \"" + c.typed + "\" given for RATE is not a number.");
        }
    }
}

} // namespace
