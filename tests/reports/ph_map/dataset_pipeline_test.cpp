// The report's pipelines over the form's datasets: the cursor follows the band being printed, and
// a band's handler may close and re-open the dataset the next band reads.
#include "platform/data/dataset.h"
#include "platform/report/child_report.h"
#include "platform/report/data_text.h"
#include "platform/report/sub_report.h"
#include "reports/ph_map/dataset_pipeline.h"
#include "tests/platform/report/report_test_support.h"

#include <gtest/gtest.h>

using namespace phmap::report;
using namespace phmap::report::testing;
using phmap::data::Dataset;
using phmap::data::FieldDef;
using phmap::data::FieldType;

namespace {

// The handler of the master band loads id - 1 items for the chamber about to print: none for
// chamber 1, item 2.0 for chamber 2, items 3.0 and 3.1 for chamber 3. The sub-report can print
// these only if it reads the dataset after the handler has run.
TEST(DatasetPipelineTest, shouldFollowTheMasterRowAndReadDatasetsReopenedByHandlers)
{
    Dataset chambers, items;
    chambers.load({FieldDef{QStringLiteral("ID_CAMARA"), FieldType::Int32}, FieldDef{QStringLiteral("NOME"), FieldType::String}},
                  {{qint64(1), QStringLiteral("Câmara 1")}, {qint64(2), QStringLiteral("Câmara 2")}, {qint64(3), QStringLiteral("Câmara 3")}});
    // itemRows is built while items has neither fields nor rows, so the pipeline has to look at
    // the dataset when it is asked and not at construction.
    phmap::DatasetPipeline master(chambers), itemRows(items);

    Report report;
    useSmallPage(report);
    report.setPipeline(&master);
    report.detail().setHeightUm(mm(5));
    report.detail().addDataText(QStringLiteral("nome"), QRect(0, 0, mm(30), mm(5)));
    SubReport* sub = report.detail().addSubReport(QRect(mm(30), 0, mm(60), mm(5)));
    sub->report().setPipeline(&itemRows);
    sub->report().detail().setHeightUm(mm(5));
    sub->report().detail().addDataText(QStringLiteral("ITEM"), QRect(0, 0, mm(30), mm(5)));
    QList<int> rowsSeen;
    report.detail().setBeforePrint([&] {
        rowsSeen << chambers.recNo();
        // Drops the rows of the previous chamber, so that none of them can print under the next
        // one.
        items.close();
        const qint64 id = chambers.fieldByName(QStringLiteral("ID_CAMARA")).value().toLongLong();
        QList<QVariantList> rows;
        for (qint64 i = 0; i < id - 1; ++i) // the first chamber has no items
            rows << QVariantList{QStringLiteral("item %1.%2").arg(id).arg(i)};
        // Runs for the first chamber too, with an empty list: the field ITEM then exists for the
        // sub-report's text, but there is no row to print.
        items.load({FieldDef{QStringLiteral("ITEM"), FieldType::String}}, rows);
    });

    const Document& doc = report.produce();
    // Record numbers count from 0, and the handler must run once for each master row, with the
    // cursor already on it.
    EXPECT_EQ(rowsSeen, (QList<int>{0, 1, 2}));
    // The order shows each chamber followed by its own items, and nothing between the first two
    // names.
    EXPECT_EQ(doc.texts(0), (QStringList{QStringLiteral("Câmara 1"), QStringLiteral("Câmara 2"), QStringLiteral("item 2.0"),
                                         QStringLiteral("Câmara 3"), QStringLiteral("item 3.0"), QStringLiteral("item 3.1")}));
    // The dataset still holds the two items of chamber 3 here, so a count of 0 can only come from
    // closing it.
    items.close();
    EXPECT_EQ(itemRows.rowCount(), 0) << "a closed dataset has no rows";
}

} // namespace
