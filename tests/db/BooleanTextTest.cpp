// SPDX-License-Identifier: GPL-3.0-or-later
#include "DbTestSupport.h"

#include "db/BooleanText.h"
#include "db/OdbcSupport.h"

#include <optional>

namespace {

using db::DataType;

const QString refusedTail = QStringLiteral(" is not a BOOLEAN: type TRUE, FALSE, YES, NO, Y, N, ON, OFF, 1 or 0.");

// What the driver is given for a BOOLEAN parameter: its bit, or nothing for NULL.
std::optional<bool> boundBit(const QVariant& value)
{
    db::odbc::Parameter parameter;
    parameter.prepare(db::BoundValue{DataType::Boolean, db::Direction::Input, 0, value});
    EXPECT_EQ(parameter.sqlType, SQL_BIT);
    if (parameter.indicator == SQL_NULL_DATA)
        return std::nullopt;
    EXPECT_EQ(parameter.storage.size(), 1);
    return parameter.storage.at(0) != 0;
}

// A text given for a BOOLEAN says its truth in any case; the driver is given that bit.
TEST(TypedBooleans, TextsAreBoundAsTheTruthTheySay)
{
    const struct {
        const char* typed;
        bool truth;
    } cases[] = {
        {"TRUE", true}, {"true", true},  {"False", false}, {"FALSE", false}, {"yes", true}, {"NO", false},
        {"no", false},  {"Y", true},     {"n", false},     {"N", false},     {"On", true},  {"off", false},
        {"OFF", false}, {"1", true},     {"0", false},     {" no ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_TRUE(test::identical(db::typedBooleanValue(DataType::Boolean, QString::fromLatin1(c.typed), "P_FLAG"),
                                    c.truth));
        EXPECT_EQ(boundBit(QString::fromLatin1(c.typed)), c.truth);
    }
    // The empty text is NULL; values that are no text, and texts for other types, stay as they are.
    EXPECT_EQ(boundBit(QString("")), std::nullopt);
    EXPECT_EQ(boundBit(QVariant()), std::nullopt);
    EXPECT_EQ(boundBit(false), false);
    EXPECT_EQ(boundBit(qlonglong(0)), false);
    EXPECT_TRUE(test::identical(db::typedBooleanValue(DataType::Boolean, QString(""), "P_FLAG"), QVariant()));
    EXPECT_TRUE(test::identical(db::typedBooleanValue(DataType::VarChar, QStringLiteral("no"), "NAME"), "no"));
}

// Any other text is refused with the argument and the text named, and the driver is given nothing.
TEST(TypedBooleans, OtherTextsAreRefusedNamingTheArgument)
{
    // The words are ASCII letters: the long s of "yeſ" folds to an s in Unicode, and is still no S.
    for (const char* typed : {"maybe", "2", "-1", "T", "F", "01", "yes please", "nein", "  ", "yeſ", "ＹＥＳ", "ｏｎ"}) {
        SCOPED_TRACE(typed);
        const QString text = QString::fromUtf8(typed);
        try {
            db::typedBooleanValue(DataType::Boolean, text, QStringLiteral("P_FLAG"));
            ADD_FAILURE() << "taken";
        } catch (const db::Error& error) {
            EXPECT_EQ(error.description(), "The text \"" + text + "\" given for P_FLAG" + refusedTail);
        }
        try {
            boundBit(text);
            ADD_FAILURE() << "bound";
        } catch (const db::Error& error) {
            EXPECT_EQ(error.description(), "The text \"" + text + "\"" + refusedTail);
        }
    }
}

} // namespace
