// DatasetModel follows its dataset through open, close, posts and scrolling; Qt's model tester
// checks every change notification on the way.
#include "platform/data/dataset_model.h"

#include "platform/base/error.h"
#include "platform/data/dataset.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include "qt_print.h"

#include <gtest/gtest.h>

using namespace phmap::data;

namespace {

// Each member is built on the one before it, so the declaration order matters. The model is
// attached while the dataset is still closed, and in Fatal mode the tester aborts the run at the
// first inconsistent notification.
class ModelFixture : public ::testing::Test {
protected:
    void open()
    {
        // The tests address columns by position: SEL is 0, DESCRICAO 1 and PH 2. PH is null on the
        // second row, which the null display and Required checks depend on.
        ds.load({{QStringLiteral("SEL"), FieldType::Int32, 0},
                 {QStringLiteral("DESCRICAO"), FieldType::String, 30},
                 {QStringLiteral("PH"), FieldType::Float, 0}},
                {{qint64(0), QStringLiteral("Linha 1"), 5.8}, {qint64(1), QStringLiteral("Linha 2"), QVariant()}});
    }
    Dataset ds;
    DatasetModel model{&ds};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(ModelFixture, followsOpenAndClose)
{
    EXPECT_EQ(model.rowCount(), 0);
    open();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("DESCRICAO"));
    // The display role gives text in the locale, "5,8", while the edit role below keeps the raw
    // double 5.8.
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("5,8"));
    EXPECT_EQ(model.data(model.index(0, 2), Qt::EditRole).toDouble(), 5.8);
    // A null value is shown as empty text, not as zero.
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QString());
    ds.close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST_F(ModelFixture, postsUpdateOrInsertRows)
{
    open();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    ds.moveTo(1);
    ds.edit();
    ds.fieldByName(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("Outra"));
    ds.post();
    // Moving, editing, setting the value and posting together raise a single dataChanged.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("Outra"));
    ds.append();
    ds.fieldByName(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("Nova"));
    ds.post();
    // The appended row is announced once as an insertion and becomes row 2. SEL and PH stay null
    // in it, which the post accepts because neither is Required.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), QStringLiteral("Nova"));
}

TEST_F(ModelFixture, editableColumnWritesThroughTheDataset)
{
    open();
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    // Columns start out read-only, and writing to one returns false instead of throwing.
    EXPECT_FALSE(model.setData(model.index(0, 0), qint64(1)));
    model.setColumnEditable(0, true);
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.setData(model.index(0, 0), qint64(1)));
    EXPECT_EQ(ds.valueAt(0, 0).toLongLong(), 1);
    // setData() edits, sets and posts in one go, so the dataset is back in Browse when it returns.
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    // A Required field left empty refuses the post; the row keeps its value.
    ds.fieldByName(QStringLiteral("PH")).setRequired(true);
    model.setColumnEditable(1, true);
    // Row 1 has a null PH, so the post that follows the new text is refused. The model must then
    // cancel the edit it started: the exception reaches the caller, but the state is Browse again
    // and "Linha 2" is still there.
    EXPECT_THROW(model.setData(model.index(1, 1), QStringLiteral("x")), phmap::Error);
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    EXPECT_EQ(ds.valueAt(1, 1).toString(), QStringLiteral("Linha 2"));
}

TEST_F(ModelFixture, currentRowFollowsBothWays)
{
    open();
    // Created after open(), so that only the move from row 0 to row 1 is counted.
    QSignalSpy current(&model, &DatasetModel::currentRowChanged);
    ds.next();
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(current.at(0).at(0).toInt(), 1);
    model.setCurrentRow(0);
    // The opposite direction: setting the row on the model moves the dataset.
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_EQ(model.currentRow(), 0);
    model.setCurrentRow(7);  // outside: ignored
    EXPECT_EQ(ds.recNo(), 0);
}

TEST_F(ModelFixture, captionSetByTheCallerOverridesTheFieldName)
{
    open();
    // An empty caption counts as set, so the header stays blank and does not fall back to "SEL".
    model.setHeaderData(0, Qt::Horizontal, QString());
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QString());
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("PH"));
}

} // namespace
