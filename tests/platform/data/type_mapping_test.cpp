// The main connection's data-type mapping: the table of rules at and beyond each bound, and the
// value each field type carries.
#include "platform/data/type_mapping.h"

#include "platform/base/error.h"

#include <QDateTime>
#include "qt_print.h"

#include <gtest/gtest.h>

using namespace phmap::data;
using phmap::standin::ColumnKind;

namespace {

// One column description and the field type it must give. The name is used as the test's name.
struct MappingCase {
    const char* name;
    ColumnKind kind;
    int precision;
    int scale;
    FieldType expected;
};

class TypeMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(TypeMapping, mapsTheColumnAsTheRulesSay)
{
    const auto& c = GetParam();
    EXPECT_EQ(mapColumnType(c.kind, c.precision, c.scale), c.expected);
}

// The rows sit on both sides of each step: precision 2 and 3, 4 and 5, 8 and 9. Precision 18 is
// still Int64, while 38 is past 64 bits and gives Float. A scale other than 0 gives Float whatever
// the precision, even a negative one. For dates, text and blobs the kind alone decides.
const MappingCase mappingCases[] = {
    {"number_5_2_isFloat", ColumnKind::Number, 5, 2, FieldType::Float},
    {"number_38_38_isFloat", ColumnKind::Number, 38, 38, FieldType::Float},
    {"number_0_1_isFloat", ColumnKind::Number, 0, 1, FieldType::Float},
    {"computed_0_minus127_isFloat", ColumnKind::Number, 0, -127, FieldType::Float},
    {"number_0_0_isInt8", ColumnKind::Number, 0, 0, FieldType::Int8},
    {"number_2_0_isInt8", ColumnKind::Number, 2, 0, FieldType::Int8},
    {"number_3_0_isInt16", ColumnKind::Number, 3, 0, FieldType::Int16},
    {"number_4_0_isInt16", ColumnKind::Number, 4, 0, FieldType::Int16},
    {"number_5_0_isInt32", ColumnKind::Number, 5, 0, FieldType::Int32},
    {"number_8_0_isInt32", ColumnKind::Number, 8, 0, FieldType::Int32},
    {"number_9_0_isInt64", ColumnKind::Number, 9, 0, FieldType::Int64},
    {"number_18_0_isInt64", ColumnKind::Number, 18, 0, FieldType::Int64},
    {"number_38_0_isFloat", ColumnKind::Number, 38, 0, FieldType::Float},
    {"negativeScale_isFloat", ColumnKind::Number, 5, -2, FieldType::Float},
    {"date_isDateTime", ColumnKind::Date, 0, -127, FieldType::DateTime},
    {"text_isString", ColumnKind::Text, 0, -127, FieldType::String},
    {"blob_isBlob", ColumnKind::Blob, 0, -127, FieldType::Blob},
};

INSTANTIATE_TEST_SUITE_P(Columns, TypeMapping, ::testing::ValuesIn(mappingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TypeMappingValues, convertToTheTypeTheFieldCarries)
{
    // An Int32 field still carries its value as a 64-bit integer; the field type does not narrow
    // what is stored.
    EXPECT_EQ(mapValue(FieldType::Int32, 42.0).typeId(), QMetaType::LongLong);
    EXPECT_EQ(mapValue(FieldType::Int32, 42.0).toLongLong(), 42);
    // NUMBER(18) keys arrive as text from the Oracle driver and must stay exact.
    EXPECT_EQ(mapValue(FieldType::Int64, QStringLiteral("123456789012345678")).toLongLong(), 123456789012345678LL);
    EXPECT_EQ(mapValue(FieldType::Float, QStringLiteral("5.83")).toDouble(), 5.83);
    EXPECT_EQ(mapValue(FieldType::Float, 5.83).typeId(), QMetaType::Double);
    // A date without a time becomes midnight of that day.
    EXPECT_EQ(mapValue(FieldType::DateTime, QDate(2025, 3, 3)).toDateTime(), QDateTime(QDate(2025, 3, 3), QTime(0, 0)));
    // Null stays null and does not turn into 0 or an empty text, so a missing value can be told
    // from a real one.
    EXPECT_TRUE(mapValue(FieldType::Int8, QVariant()).isNull());
    EXPECT_TRUE(mapValue(FieldType::String, QVariant()).isNull());
    // Text that is not a number is an error, not a silent 0.
    EXPECT_THROW(mapValue(FieldType::Float, QStringLiteral("abc")), phmap::Error);
}

// Ear tags and identifiers are whole numbers of up to 38 digits: a Float field keeps every digit of
// one that a double would round (past 2^53), as a 64-bit integer or as its text.
TEST(TypeMappingValues, wholeNumbersPastADoubleKeepEveryDigit)
{
    // Here, delivered is what the driver hands over, digits the exact number expected, and held
    // the type that must carry it: a double while that is exact, then a 64-bit integer, then text.
    // 2^53 is 9007199254740992, so 9007199254740991 is still a double and 9007199254740993 is not.
    // The choice goes by size and not by how the value arrived, as an integer and as text give the
    // same result.
    struct Case {
        const char* name;
        QVariant delivered;
        const char* digits;
        QMetaType::Type held;
    } const cases[] = {
        {"largest whole double as an integer", qlonglong(9007199254740991LL), "9007199254740991", QMetaType::Double},
        {"one past it as an integer", qlonglong(9007199254740993LL), "9007199254740993", QMetaType::LongLong},
        {"one past it as text", QStringLiteral("9007199254740993"), "9007199254740993", QMetaType::LongLong},
        {"negative, as text", QStringLiteral("-9007199254740993"), "-9007199254740993", QMetaType::LongLong},
        {"thirty-eight digits", QStringLiteral("99999999999999999999999999999999999999"),
         "99999999999999999999999999999999999999", QMetaType::QString},
        {"leading zeros dropped", QStringLiteral("000123456789012345678901234567890"), "123456789012345678901234567890",
         QMetaType::QString},
    };
    for (const Case& c : cases) {
        const QVariant held = mapValue(FieldType::Float, c.delivered);
        EXPECT_EQ(held.typeId(), c.held) << c.name;
        // Integers and text are compared digit by digit. The double is compared as a number,
        // because its text form could use another notation.
        if (c.held != QMetaType::Double)
            EXPECT_EQ(held.toString(), QString::fromUtf8(c.digits)) << c.name;
        else
            EXPECT_EQ(held.toDouble(), QString::fromUtf8(c.digits).toDouble()) << c.name;
    }
    // A fraction is a double whatever its digits: only whole numbers are kept exact.
    EXPECT_EQ(mapValue(FieldType::Float, QStringLiteral("12345678901234567890.5")).typeId(), QMetaType::Double);
}

TEST(TypeMappingValues, textSizeIsKeptOnlyForText)
{
    // The last number is the size the server reports: 153 is kept for the text column, while the
    // 22 of the number column becomes 0.
    EXPECT_EQ(mapColumn({QStringLiteral("SIF"), ColumnKind::Text, 0, -127, 153}).size, 153);
    EXPECT_EQ(mapColumn({QStringLiteral("N"), ColumnKind::Number, 10, 2, 22}).size, 0);
}

} // namespace
