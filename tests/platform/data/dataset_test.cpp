// The in-memory dataset: navigation edges, typed readings in the pt_BR locale, and the edit/post
// cycle with Required fields.
#include "platform/data/dataset.h"

#include "platform/base/error.h"

#include <QSignalSpy>
#include "qt_print.h"

#include <gtest/gtest.h>

using namespace phmap::data;

namespace {

// Loads three rows, counted from 0, with nulls in chosen places: PH on row 1, NOME and DATA on row
// 2. Row 0 has a DATA at midnight and row 1 one with a time of day, which are printed differently.
class DatasetFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds.setObjectName(QStringLiteral("cds_Test"));
        ds.load({{QStringLiteral("ID"), FieldType::Int32, 0},
                 {QStringLiteral("NOME"), FieldType::String, 30},
                 {QStringLiteral("PH"), FieldType::Float, 0},
                 {QStringLiteral("DATA"), FieldType::DateTime, 0}},
                {{qint64(1), QStringLiteral("um"), 5.61, QDateTime(QDate(2025, 3, 3), QTime(0, 0))},
                 {qint64(2), QStringLiteral("dois"), QVariant(), QDateTime(QDate(2025, 3, 3), QTime(14, 5))},
                 {qint64(3), QVariant(), 6.0, QVariant()}});
    }
    Dataset ds;
};

TEST_F(DatasetFixture, walksForwardAndBackWithEofAndBof)
{
    QStringList seen;
    // On the last row next() sets eof and leaves the position alone, so the loop ends with recNo
    // 2, not 3.
    for (ds.first(); !ds.eof(); ds.next())
        seen << ds.fieldByName(QStringLiteral("id")).asString();
    EXPECT_EQ(seen, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(ds.recNo(), 2);  // stays on the last row
    ds.last();
    seen.clear();
    // Arriving on row 0 does not set bof; it takes one more prior() from there. Otherwise the "1"
    // would be missing from the list.
    for (; !ds.bof(); ds.prior())
        seen << ds.fieldByName(QStringLiteral("ID")).asString();
    EXPECT_EQ(seen, (QStringList{"3", "2", "1"}));
}

TEST_F(DatasetFixture, readsValuesInTheLocale)
{
    // The reference is kept across next() below: a field reads from the dataset's current row, not
    // from the row it was fetched on.
    const Field& ph = ds.fieldByName(QStringLiteral("Ph"));
    EXPECT_EQ(ph.asString(), QStringLiteral("5,61"));
    EXPECT_DOUBLE_EQ(ph.asFloat(), 5.61);
    // 5.61 is rounded to 6; cutting off the fraction would give 5.
    EXPECT_EQ(ph.asInteger(), 6);
    // A time of midnight is left out of the text, while 14:05 on the next row is printed with its
    // seconds.
    EXPECT_EQ(ds.fieldByName(QStringLiteral("DATA")).asString(), QStringLiteral("03/03/2025"));
    ds.next();
    EXPECT_TRUE(ph.isNull());
    // Null also reads as 0.0, so only isNull() tells it apart from a real zero.
    EXPECT_EQ(ph.asFloat(), 0.0);
    EXPECT_EQ(ph.asString(), QString());
    EXPECT_EQ(ds.fieldByName(QStringLiteral("DATA")).asString(), QStringLiteral("03/03/2025 14:05:00"));
    EXPECT_THROW(ds.fieldByName(QStringLiteral("NADA")), phmap::Error);
    // findField() reports an unknown name with nullptr, where fieldByName() throws.
    EXPECT_EQ(ds.findField(QStringLiteral("NADA")), nullptr);
}

TEST_F(DatasetFixture, namesAreLookedUpAgainAfterTheFieldsAreMadeAgain)
{
    EXPECT_EQ(ds.findField(QStringLiteral("ph"))->index(), 2);
    // Asked for before the field exists, so a miss remembered by the lookup would show up after
    // the second load.
    EXPECT_EQ(ds.findField(QStringLiteral("LOTE")), nullptr);
    ds.close();
    EXPECT_EQ(ds.findField(QStringLiteral("ph")), nullptr);
    ds.load({{QStringLiteral("LOTE"), FieldType::Int32, 0}, {QStringLiteral("PH"), FieldType::Float, 0}}, {{qint64(7), 5.9}});
    ASSERT_NE(ds.findField(QStringLiteral("ph")), nullptr);
    // PH was at index 2 and is now at 1; a position remembered from the first set of fields would
    // point past the two new ones.
    EXPECT_EQ(ds.findField(QStringLiteral("ph"))->index(), 1);
    EXPECT_EQ(ds.findField(QStringLiteral("LOTE"))->asInteger(), 7);
}

TEST_F(DatasetFixture, editPostAndCancelChangeOnlyMemory)
{
    QSignalSpy posted(&ds, &Dataset::rowPosted);
    ds.moveTo(1);
    ds.edit();
    ds.fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("alterado"));
    // Throws the pending value away, so NOME reads "dois" again.
    ds.cancel();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("dois"));
    ds.edit();
    ds.fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("alterado"));
    ds.post();
    EXPECT_EQ(ds.valueAt(1, 1).toString(), QStringLiteral("alterado"));
    ds.append();
    ds.fieldByName(QStringLiteral("ID")).setValue(qint64(4));
    ds.post();
    EXPECT_EQ(ds.recordCount(), 4);
    // The appended row goes to the end and stays current: row 3 of four.
    EXPECT_EQ(ds.recNo(), 3);
    // The two posts are signalled and the cancelled edit is not; the signal carries the row
    // number, 3 for the append.
    EXPECT_EQ(posted.count(), 2);
    EXPECT_EQ(posted.at(1).at(0).toInt(), 3);
}

TEST_F(DatasetFixture, requiredFieldLeftNullRefusesThePostAndKeepsTheEdit)
{
    ds.fieldByName(QStringLiteral("NOME")).setRequired(true);
    ds.moveTo(2);  // NOME is null on this row
    ds.edit();
    EXPECT_THROW(ds.post(), phmap::Error);
    // A refused post leaves the edit open, so the missing value can be filled in and the same edit
    // posted again.
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    ds.fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("três"));
    EXPECT_NO_THROW(ds.post());
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
}

TEST_F(DatasetFixture, settingAValueOutsideEditThrows)
{
    // After load() the dataset is in Browse; a value can be set only after edit() or append().
    EXPECT_THROW(ds.fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("x")), phmap::Error);
}

TEST_F(DatasetFixture, closeDropsEverythingAndReadsAsNull)
{
    ds.close();
    EXPECT_FALSE(ds.isActive());
    EXPECT_EQ(ds.fieldCount(), 0);
    // With no rows there is no current one, which recNo reports as -1 while eof is true.
    EXPECT_EQ(ds.recNo(), -1);
    EXPECT_TRUE(ds.eof());
    EXPECT_THROW(ds.edit(), phmap::Error);
}

TEST(Dataset, emptyResultIsOpenAtEofAndBof)
{
    Dataset ds;
    // One column and no rows: the dataset counts as open, with eof and bof both true, and its
    // field reads as null though there is no row behind it.
    ds.load({{QStringLiteral("A"), FieldType::String, 1}}, {});
    EXPECT_TRUE(ds.isActive());
    EXPECT_TRUE(ds.eof());
    EXPECT_TRUE(ds.bof());
    EXPECT_TRUE(ds.field(0).isNull());
}

} // namespace
