// Lays out a synthetic report shaped like the pH map (30 chambers, each on its own pages with a
// header holding its lots, items in a three-column sub-report, a totals table with a remark memo,
// a legend and signature lines) over 10,000 item rows, then writes it to PDF. Prints layout time,
// time to the first page on screen, PDF time and size, and the process's peak memory.
//
//   phmap_report_bench [rows] [output.pdf] [folder for PNGs of the first four pages]
#include "platform/report/child_report.h"
#include "platform/report/data_calc.h"
#include "platform/report/data_text.h"
#include "platform/report/group.h"
#include "platform/report/memory_pipeline.h"
#include "platform/report/memo.h"
#include "platform/report/region.h"
#include "platform/report/report.h"
#include "platform/report/report_output.h"
#include "platform/report/shape.h"
#include "platform/report/sub_report.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cstdio>
#include <ctime>

using namespace phmap::report;

namespace {

// Millimetres to whole micrometres, the unit of the layout: 34.66 becomes 34660 and 0.265 becomes
// 265. Adding 0.5 before the cut rounds correctly for values from zero up, so callers write
// -mm(0.3), which is -300, and not mm(-0.3), which would give -299.
constexpr int mm(double v) { return int(v * 1000 + 0.5); }

// CPU time of this process: on a machine shared with other jobs the wall clock says more about
// the neighbours than about the engine, so both are printed.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // Seconds and nanoseconds joined into milliseconds: 2 s and 500000000 ns give 2500.
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Reads the highest resident memory the process has reached, in kilobytes, from the Linux status
// file. Returns -1 where that file or its VmHWM line cannot be found.
long peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The line looks like "VmHWM:   5120 kB". Dropping the six characters of the label and
    // trimming leaves "5120 kB", and the part before the space is the number.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

// Everything the report reads while it is laid out. The report keeps pointers to these pipelines
// and its handlers hold a reference to the whole struct, so it must stay in place and outlive
// production. itemsPerOpening is indexed by master row.
struct Data {
    MemoryPipeline master, lots, items, totals, legend;
    QList<QList<QVariantList>> itemsPerOpening;
};

// Builds bands and handlers without reading any rows. The lots, items, totals and legend pipelines
// are filled by before-print handlers during layout, each from the band that holds the sub-report
// or comes before it, so the data is in place when the sub-report runs.
void buildReport(Report& report, Data& d)
{
    report.setPipeline(&d.master);
    report.setMaxDetailsPerPage(30);
    Band& header = report.pageHeader();
    header.setHeightUm(mm(34.66));
    header.addLabel(QStringLiteral("Checagem de pH das Carcaças"), QRect(0, 0, mm(197.3), mm(6)), reportFont(14, true),
                    Qt::AlignHCenter);
    header.addLabel(QStringLiteral("PSO/PHS"), QRect(0, mm(7), mm(197.3), mm(6)), reportFont(14, true), Qt::AlignHCenter);
    header.addShape(QRect(0, mm(17.99), mm(195.26), mm(16.67)));
    header.addLabel(QStringLiteral("Linha Produção:"), QRect(0, mm(19), mm(30), mm(4)), reportFont(8, true), Qt::AlignRight);
    header.addLabel(QStringLiteral("Linha 1"), QRect(mm(31), mm(19), mm(60), mm(4)));

    // Groups by the chamber id of the master rows, which fillData writes with equal ids next to
    // each other.
    Group& chamber = report.addGroup(QStringLiteral("ID_CAMARA"));
    chamber.setStartNewPage(true);
    chamber.setReprintHeader(true);
    Band& gh = chamber.header();
    gh.setHeightUm(mm(14.29));
    // The frame has to follow the band's height. Nine lots in seven columns take two rows of 4.76
    // mm, which starting at 10 mm reach 19.52 mm, beyond the designed 14.29 mm.
    gh.addShape(QRect(0, 0, mm(197.3), mm(14.29)))->setStretchWithBand(true);
    Shape* bar = gh.addShape(QRect(0, 0, mm(197.3), mm(5)));
    bar->setFillColor(QColor(192, 192, 192));
    gh.addLabel(QStringLiteral("Câmara:"), QRect(mm(1), mm(0.5), mm(20), mm(4)), reportFont(9, true));
    gh.addDataText(QStringLiteral("DESCRICAO_CAMARA"), QRect(mm(22), mm(0.5), mm(60), mm(4)), reportFont(9, true));
    gh.addLabel(QStringLiteral("Identificação dos Lotes:"), QRect(mm(100), mm(10), mm(40), mm(4)), reportFont(8, true));
    SubReport* lots = gh.addSubReport(QRect(mm(140), mm(10), mm(47.89), mm(4)));
    lots->report().setPipeline(&d.lots);
    lots->report().setColumns(7, mm(5.588), mm(3.81));
    // Lots run along the row first: seven on the first row and the other two on the second.
    lots->report().setColumnFlow(ChildReport::ColumnFlow::AcrossThenDown);
    lots->report().detail().setHeightUm(mm(4.76));
    lots->report().detail().addDataText(QStringLiteral("LOTE"), QRect(0, 0, mm(5.588), mm(4.76)), reportFont(7),
                                        Qt::AlignRight)->setBlankWhenZero(true);
    // Invents nine lot numbers from the chamber id: chamber 3 gets 30 to 38. Chamber 0 gets 0 to
    // 8, and its lot 0 prints as a blank. The rows depend on nothing but the current master row,
    // so running this again for a reprinted header gives the same list.
    gh.setBeforePrint([&d] {
        const int chamberId = d.master.value(QStringLiteral("ID_CAMARA")).toInt();
        QList<QVariantList> rows;
        for (int i = 0; i < 9; ++i)
            rows << QVariantList{chamberId * 10 + i};
        d.lots.setRows({QStringLiteral("LOTE")}, rows);
    });

    Band& detail = report.detail();
    detail.setHeightUm(mm(4.23));
    SubReport* items = detail.addSubReport(QRect(0, 0, mm(189.18), mm(4.23)));
    items->setKeepTogether(true);
    ChildReport& ic = items->report();
    ic.setPipeline(&d.items);
    ic.setColumns(3, mm(66.04));
    // Left edge and width are in millimetres inside one of the three item columns. Neighbouring
    // cells overlap a little, for example the first ends at 6.35 and the second starts at 6.09.
    struct Cell { double left, width; const char* heading; const char* field; Qt::Alignment align; };
    const Cell cells[] = {{0, 6.35, "Lote", "LOTE", Qt::AlignRight},
                          {6.09, 9.53, "Seq.", "SEQUENCIA_ABATE", Qt::AlignRight},
                          {15.35, 6.62, "CL.", "CLASSIFICACAO_RASTREABILIDADE", Qt::AlignLeft},
                          {21.70, 24.08, "Número do Brinco", "NUMERO_DIA", Qt::AlignHCenter},
                          {45.51, 9.00, "pH", "VALOR_PH", Qt::AlignRight},
                          {54.24, 9.26, "Status", "STATUS", Qt::AlignRight}};
    ic.columnHeader().setHeightUm(mm(7.14));
    ic.detail().setHeightUm(mm(3.18));
    // Overwritten on each turn of the loop, so afterwards both point at the last cell of the
    // table. STATUS must therefore stay the last entry, or the colouring below would land on
    // another column.
    Shape* statusCell = nullptr;
    DataText* statusText = nullptr;
    // Adds the frame before the text for each cell, so in the detail band cell i has its frame at
    // element 2i and its text at 2i + 1. The format set further down relies on this.
    for (const Cell& c : cells) {
        const QRect head(mm(c.left), 0, mm(c.width), mm(7.14));
        ic.columnHeader().addShape(head);
        ic.columnHeader().addLabel(QString::fromUtf8(c.heading), head.adjusted(mm(0.3), mm(3), -mm(0.3), 0),
                                   reportFont(7, true, true), c.align);
        const QRect cell(mm(c.left), 0, mm(c.width), mm(3.18));
        statusCell = ic.detail().addShape(cell);
        statusText = ic.detail().addDataText(QString::fromUtf8(c.field), cell.adjusted(mm(0.3), 0, -mm(0.3), 0),
                                             reportFont(7), c.align);
    }
    statusText->setTextColor(Qt::black);
    ic.detail().findElement(QString()); // keeps the shape and text of the last cell as the status cell
    // The same two elements serve every item row, so both colours are set in both cases. Setting
    // them just for OM would leave the following rows red. The element pointers are captured by
    // value because the local variables end with this function.
    ic.detail().setBeforePrint([&d, statusCell, statusText] {
        const bool om = d.items.value(QStringLiteral("STATUS")).toString() == QStringLiteral("OM");
        statusCell->setFillColor(om ? QColor(255, 0, 0) : QColor(Qt::white));
        statusText->setTextColor(om ? QColor(Qt::white) : QColor(Qt::black));
    });
    // VALOR_PH is cell 4, so its text is element 2 * 4 + 1 = 9. The cast is unchecked: reordering
    // the cells or adding an element before this one means changing the index too.
    static_cast<DataText*>(ic.detail().elements()[9].get())->setDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));
    // Picks the item rows by the master's current row, so itemsPerOpening needs exactly one list
    // for each master row, in the same order.
    detail.setBeforePrint([&d] {
        d.items.setRows({QStringLiteral("LOTE"), QStringLiteral("SEQUENCIA_ABATE"),
                         QStringLiteral("CLASSIFICACAO_RASTREABILIDADE"), QStringLiteral("NUMERO_DIA"),
                         QStringLiteral("VALOR_PH"), QStringLiteral("STATUS")},
                        d.itemsPerOpening.at(d.master.currentRow()));
        QList<QVariantList> totals{{QStringLiteral("EX"), 100}, {QStringLiteral("OM"), 7}};
        // The totals are loaded here because the group footer that shows them is printed after the
        // detail. They are fixed sample figures, not counted from the items.
        d.totals.setRows({QStringLiteral("STATUS"), QStringLiteral("QUANTIDADE")}, totals);
    });

    Band& gf = chamber.footer();
    gf.setHeightUm(mm(3.97));
    SubReport* totals = gf.addSubReport(QRect(0, 0, mm(188.12), mm(3.97)));
    totals->setKeepTogether(true);
    ChildReport& tc = totals->report();
    tc.setPipeline(&d.totals);
    tc.title().setHeightUm(mm(17.99));
    tc.title().addShape(QRect(0, 0, mm(63.24), mm(6.35)))->setFillColor(QColor(192, 192, 192));
    tc.title().addLabel(QStringLiteral("Total de Carcaças"), QRect(mm(1), mm(1), mm(60), mm(5)), reportFont(9, true));
    tc.detail().setHeightUm(mm(3.44));
    tc.detail().addDataText(QStringLiteral("STATUS"), QRect(mm(1), 0, mm(40), mm(3.44)), reportFont(7));
    tc.detail().addDataText(QStringLiteral("QUANTIDADE"), QRect(mm(42), 0, mm(20), mm(3.44)), reportFont(7), Qt::AlignRight);
    Band& summary = tc.summary();
    summary.setHeightUm(mm(53.45));
    summary.addShape(QRect(0, 0, mm(63.24), mm(4.5)));
    summary.addDataCalc(QStringLiteral("QUANTIDADE"), QRect(mm(42), 0, mm(20), mm(4.5)), reportFont(7));
    Memo* remark = summary.addMemo(QStringLiteral("OBSERVACAO_CHECAGEM_PH"), QRect(0, mm(6.62), mm(197.3), mm(3)), reportFont(7));
    // The band belongs to the totals report, but the remark is a field of the master row, so the
    // memo needs its own pipeline.
    remark->setPipeline(&d.master);
    SubReport* legend = summary.addSubReport(QRect(0, mm(12.53), mm(197.3), mm(3)));
    // The sample remark has three lines, one of them blank, in a box designed 3 mm high. Tying the
    // legend to the memo lets it move down with the memo's growth and not be printed over.
    legend->setShiftRelativeTo(remark);
    legend->report().setPipeline(&d.legend);
    legend->report().title().setHeightUm(mm(13.23));
    legend->report().title().addLabel(QStringLiteral("Legenda"), QRect(mm(1), mm(1), mm(60), mm(4)), reportFont(9, true));
    legend->report().detail().setHeightUm(mm(3.7));
    legend->report().detail().addShape(QRect(0, 0, mm(103.98), mm(3.7)));
    legend->report().detail().addDataText(QStringLiteral("DESCRICAO"), QRect(mm(1), 0, mm(70), mm(3.7)), reportFont(7));
    Region* signatures = summary.addRegion(QRect(0, mm(39.43), mm(195.53), mm(14.02)));
    // The region fills the foot of the band as designed: 39.43 + 14.02 = 53.45 mm, the summary's
    // height. Anchoring keeps it at the foot when the remark or the legend makes the band taller.
    signatures->setAnchoredToBottom(true);
    signatures->addLine(QRect(mm(2.91), mm(8), mm(60.59), 0), Line::Position::Top, mm(0.265));
    signatures->addLabel(QStringLiteral("Inspetor da garantia de Qualidade"), QRect(mm(2.91), mm(9), mm(60.59), mm(4)),
                         reportFont(8), Qt::AlignHCenter);
    // The legend sub-report sits in this band, so its rows must be there before the band is laid
    // out.
    summary.setBeforePrint([&d] {
        d.legend.setRows({QStringLiteral("DESCRICAO")}, {{QStringLiteral("A - pH 5,40 a 5,90")}, {QStringLiteral("B - pH 5,40 a 6,10")}});
    });

    Band& footer = report.pageFooter();
    footer.setHeightUm(mm(4.76));
    footer.addLine(QRect(0, 0, mm(197.3), 0), Line::Position::Top, mm(0.265));
    footer.addLabel(QStringLiteral("QUINTREL - Software"), QRect(0, mm(0.5), mm(40), mm(4)));
    footer.addSystemVariable(SystemVariable::Kind::PrintDate, QRect(mm(100), mm(0.5), mm(20), mm(4)));
    footer.addSystemVariable(SystemVariable::Kind::PageDescription, QRect(mm(150), mm(0.5), mm(47), mm(4)),
                             reportFont(8), Qt::AlignRight);
}

// Spreads the rows over 30 openings and gives the remainder to the first ones. For 10000 rows, the
// first 10 openings get 334 and the other 20 get 333, which adds up to 10000 again.
void fillData(Data& d, int rows)
{
    const int chambers = 30;
    // With a higher value, o / openingsPerChamber gives neighbouring openings the same chamber id,
    // so they fall into one group.
    const int openingsPerChamber = 1;
    const int openings = chambers * openingsPerChamber;
    QList<QVariantList> master;
    for (int o = 0; o < openings; ++o) {
        master << QVariantList{o / openingsPerChamber, QStringLiteral("Câmara %1").arg(o / openingsPerChamber + 1),
                               QStringLiteral("Sem observações.\n\nConferido.")};
        QList<QVariantList> items;
        const int count = rows / openings + (o < rows % openings ? 1 : 0);
        // The values follow the order of the field names given to d.items in buildReport. pH runs
        // from 5.40 to 6.09 and starts over after 70 items. Items 0, 17, 34 and so on are OM,
        // which makes 20 in a chamber of 333 or 334 items.
        for (int i = 0; i < count; ++i)
            items << QVariantList{100 + o, i + 1, QStringLiteral("A"), QStringLiteral("BR%1").arg(o * 1000 + i),
                                  5.4 + (i % 70) / 100.0, i % 17 == 0 ? QStringLiteral("OM") : QStringLiteral("EX")};
        d.itemsPerOpening << items;
    }
    // These names must match the order of the values written above. The report looks fields up by
    // these names.
    d.master.setRows({QStringLiteral("ID_CAMARA"), QStringLiteral("DESCRICAO_CAMARA"), QStringLiteral("OBSERVACAO_CHECAGEM_PH")},
                     master);
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Set before the report is built and produced, so code that uses the default locale formats
    // numbers and dates the Brazilian way.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    const QString pdf = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::temp().filePath(QStringLiteral("phmap_report_bench.pdf"));

    // Declared before the report, so it is destroyed after it and the report's pipeline pointers
    // stay valid throughout.
    Data data;
    fillData(data, rows);
    Report report;
    buildReport(report, data);

    QElapsedTimer timer;
    timer.start();
    double cpu = cpuMs();
    const Document& doc = report.produce();
    const double layoutMs = timer.nsecsElapsed() / 1e6, layoutCpu = cpuMs() - cpu;
    // The timer runs on from the start of layout, so the first-page figure includes the layout of
    // the whole report: 300 ms of layout and 20 ms of painting show as 320 ms.
    const QImage first = ReportOutput::renderPage(doc, 0, 96);
    const double firstPageMs = timer.nsecsElapsed() / 1e6, firstPageCpu = cpuMs() - cpu;
    Q_UNUSED(first);

    // Both clocks start afresh here, so the PDF figures hold neither layout nor painting.
    timer.restart();
    cpu = cpuMs();
    ReportOutput::writePdf(doc, pdf);
    const double pdfMs = timer.nsecsElapsed() / 1e6, pdfCpu = cpuMs() - cpu;

    // Runs after the last timing is taken, so writing the PNGs does not change the times. It still
    // counts towards the peak memory printed at the end.
    if (argc > 3) {
        for (int p = 0; p < qMin(4, doc.pageCount()); ++p)
            ReportOutput::writePng(doc, p, QDir(QString::fromLocal8Bit(argv[3])).filePath(QStringLiteral("page%1.png").arg(p + 1)), 100);
    }
    std::size_t items = 0;
    for (int p = 0; p < doc.pageCount(); ++p)
        items += doc.page(p).items.size();
    std::printf("rows             %d\n", rows);
    std::printf("pages            %d\n", doc.pageCount());
    std::printf("page items       %zu\n", items);
    std::printf("layout           %.1f ms wall, %.1f ms cpu   (target < 500 ms)\n", layoutMs, layoutCpu);
    std::printf("first page shown %.1f ms wall, %.1f ms cpu\n", firstPageMs, firstPageCpu);
    std::printf("pdf              %.1f ms wall, %.1f ms cpu   (target < 1500 ms)\n", pdfMs, pdfCpu);
    std::printf("pdf size         %.1f KiB  (%s)\n", QFileInfo(pdf).size() / 1024.0, qPrintable(pdf));
    std::printf("peak memory      %.1f MiB  (target < 150 MiB)\n", peakMemoryKb() / 1024.0);
    return 0;
}
