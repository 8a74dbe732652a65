// The pH map over a large plant's day: the embedded server's generated day with 10,000 half
// carcasses (about 30 chambers), produced as a preview would produce it and written to PDF.
// Prints the time to the first page on screen (master query, page 1 laid out with its band events'
// queries, page 1 painted; the rest is laid out afterwards, as the preview does) with its processor
// time and the best of a few more runs, all pages, the whole PDF, PDF writing alone through Qt's
// engine and through libharu by both of the writer's paths (its own operators through libharu's
// records, where built, and libharu's public calls alone), the statements run and the peak memory.
//
//   phmap_ph_map_bench [half carcasses] [output.pdf]
#include "platform/data/client_dataset.h"
#include "platform/data/connection.h"
#include "platform/data/statement_trace.h"
#include "platform/report/document.h"
#include "platform/report/page_painter.h"
#include "platform/report/pdf_writer.h"
#include "platform/report/report.h"
#include "platform/report/report_output.h"
#include "platform/standin/database.h"
#include "platform/standin/demo_data.h"
#include "reports/ph_map/ph_map_report.h"
#include "reports/ph_map/report_datasets.h"
#include "reports/ph_map/report_owner.h"
#include "session/global_library.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <sys/resource.h>

using namespace phmap;

namespace {

class BenchOwner : public ReportOwner {
public:
    int situationIndex() const override { return 2; }
    double destinationSwitch() const override { return 0; }
    bool imprimiDataEmissao() const override { return true; }
};

double processorMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The PDF as Qt's PDF engine writes it, painted page by page: what the report used before libharu,
// kept here as the figure to compare with.
void writeWithQt(const report::Document& document, const QString& path)
{
    QPdfWriter writer(path);
    const QSize um = document.pageSizeUm();
    writer.setPageSize(QPageSize(QSizeF(um.width() / 1000.0, um.height() / 1000.0), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    report::PagePainter pages(document);
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        pages.paint(painter, i, writer.resolution() / 25400.0);
    }
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int halfCarcasses = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    QTemporaryDir dir;
    const QString pdf = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("map.pdf"));
    const QString path = dir.filePath(QStringLiteral("day.db"));
    const QDate day(2025, 3, 3);

    // A throw-away database: its role password exists only for this run.
    const QString rolePassword = QStringLiteral("BENCHROLE00000000000000000001");
    standin::Database::create(path, rolePassword);
    standin::DemoData::fill(path, standin::DemoOptions{1, halfCarcasses, day});
    standin::Database::addUser(path, QStringLiteral("ZUNTA"), QStringLiteral("ZUNTA"), {1, 2});
    const double setupPeak = peakMegabytes();

    qputenv("PHMAP_ROLE_PASSWORD", rolePassword.toLatin1());
    TGlobal_Library library;
    Global_Library = &library; // the logo lookup goes through the session module, as in the module
    data::Connection& connection = *library.DBXConnection;
    connection.setDatabase(QStringLiteral("standin:") + path);
    connection.setUserName(QStringLiteral("ZUNTA"));
    connection.setPassword(QStringLiteral("ZUNTA"));
    connection.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    connection.open();

    ReportDatasets datasets(&connection);
    datasets.openLines();
    const double line = datasets.cdsLinhaProducao().fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat();
    BenchOwner owner;
    PhMapReport report(datasets, owner);

    int statements = 0;
    double serverMs = 0;
    data::StatementTrace::setSink([&](const data::TraceEntry& e) {
        ++statements;
        serverMs += e.milliseconds;
    });

    // The first run is what the user waits for; the runs after it show how much of that figure
    // is the machine's load (this one is often shared) rather than the work.
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = processorMilliseconds();
    report.setSignaturesVisible(true);
    datasets.openMaster(line, day, owner.situationIndex(), owner.destinationSwitch());
    report.setStatusCaption(PhMapReport::statusCaption(false, QString()));
    const double masterMs = clock.nsecsElapsed() / 1e6;
    // As the preview does: page 1 is shown as soon as it is laid out, the rest follows.
    report.report().startProduction();
    const QImage first = report::ReportOutput::renderPage(report.report().document(), 0, 96);
    const double firstPageMs = clock.nsecsElapsed() / 1e6;
    const double firstPageCpuMs = processorMilliseconds() - cpuStart;
    report.report().finishProduction();
    const report::Document& document = report.report().document();
    const double producedMs = clock.nsecsElapsed() / 1e6;
    const int pages = document.pageCount();
    report::ReportOutput::writePdf(document, pdf);
    const double totalMs = clock.nsecsElapsed() / 1e6;
    data::StatementTrace::setSink({});

    // PDF writing alone, page model to file: Qt's PDF engine and libharu, each the median of a few
    // runs, processor time beside wall time; the whole job's processor time first.
    const double wholeCpuMs = processorMilliseconds() - cpuStart;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::vector<double> qtCpu, qtWall;
    qint64 qtBytes = 0;
    struct HaruPath {
        report::PdfWriter::ContentsPath path;
        const char* name;
        std::vector<double> cpu, wall;
        qint64 bytes = 0;
    };
    std::vector<HaruPath> haruPaths;
    if (report::PdfWriter::hasRecordsPath())
        haruPaths.push_back({report::PdfWriter::ContentsPath::Records, "libharu, records", {}, {}, 0});
    haruPaths.push_back({report::PdfWriter::ContentsPath::PublicApi, "libharu, public", {}, {}, 0});
    // Qt's engine takes seconds on the largest days: once is enough there.
    const int pdfRuns = halfCarcasses > 20000 ? 1 : 3;
    for (int run = 0; run < pdfRuns; ++run) {
        const QString qtPath = dir.filePath(QStringLiteral("qt.pdf"));
        QElapsedTimer wall;
        wall.start();
        double cpu = processorMilliseconds();
        writeWithQt(document, qtPath);
        qtCpu.push_back(processorMilliseconds() - cpu);
        qtWall.push_back(wall.nsecsElapsed() / 1e6);
        qtBytes = QFileInfo(qtPath).size();

        for (HaruPath& haru : haruPaths) {
            const QString haruPath = dir.filePath(QStringLiteral("haru.pdf"));
            wall.restart();
            cpu = processorMilliseconds();
            QFile file(haruPath);
            if (!file.open(QIODevice::WriteOnly))
                return 1;
            report::PdfWriter writer(document);
            writer.setContentsPath(haru.path);
            writer.write(file, 1, document.pageCount());
            file.close();
            haru.cpu.push_back(processorMilliseconds() - cpu);
            haru.wall.push_back(wall.nsecsElapsed() / 1e6);
            haru.bytes = QFileInfo(haruPath).size();
        }
    }

    constexpr int kRuns = 5;
    double bestFirstPageMs = firstPageMs;
    for (int run = 1; run < kRuns; ++run) {
        clock.restart();
        datasets.openMaster(line, day, owner.situationIndex(), owner.destinationSwitch());
        report.report().startProduction();
        report::ReportOutput::renderPage(report.report().document(), 0, 96);
        bestFirstPageMs = std::min(bestFirstPageMs, clock.nsecsElapsed() / 1e6);
        report.report().cancelProduction();
    }

    std::printf("pH map, %d half carcasses, %d pages, %d chamber openings\n", halfCarcasses, pages,
                datasets.cdsRelatorio().recordCount());
    std::printf("  master query                 %8.1f ms\n", masterMs);
    std::printf("  all pages laid out           %8.1f ms (statements on the server: %.1f ms)\n", producedMs, serverMs);
    std::printf("  time to first page on screen %8.1f ms   target   100 ms  (processor %.1f ms)\n", firstPageMs,
                firstPageCpuMs);
    std::printf("  first page, best of %d runs   %8.1f ms\n", kRuns, bestFirstPageMs);
    std::printf("  whole PDF written            %8.1f ms   (processor %.1f ms, %lld bytes)\n", totalMs,
                wholeCpuMs, QFileInfo(pdf).size());
    std::printf("  PDF writing alone, Qt engine         %8.1f ms processor (%.1f ms wall), %lld bytes\n", median(qtCpu),
                median(qtWall), qtBytes);
    for (const HaruPath& haru : haruPaths)
        std::printf("  PDF writing alone, %-17s %8.1f ms processor (%.1f ms wall), %lld bytes   target 150 ms\n",
                    haru.name, median(haru.cpu), median(haru.wall), haru.bytes);
    if (!report::PdfWriter::hasRecordsPath())
        std::printf("  (this build writes PDF files through libharu's public calls only)\n");
    std::printf("  statements run               %8d\n", statements);
    std::printf("  peak memory                  %8.1f MB   target   200 MB  (after generating the day: %.1f MB)\n",
                peakMegabytes(), setupPeak);
    return first.isNull() ? 1 : 0;
}
