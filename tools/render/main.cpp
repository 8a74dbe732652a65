// phmap-render: the pH registration map without a screen. It connects as the module does (the
// host's connection parameter block, the module's settings for the role password), makes the
// choices the selection screen would make by default unless told otherwise, and writes the pages
// to a PDF, to one PNG per page, or to the default printer. Any failure prints one line to stderr
// and exits with status 1; a command line it cannot run exits with status 2.
#include "module/parameter_block.h"
#include "platform/base/error.h"
#include "platform/base/file_output.h"
#include "platform/base/format_settings.h"
#include "platform/base/runtime_dir_notice_filter.h"
#include "platform/data/connection.h"
#include "platform/data/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/report/report_output.h"
#include "reports/ph_map/emission_date_setting.h"
#include "reports/ph_map/ph_map_report.h"
#include "reports/ph_map/report_datasets.h"
#include "session/global_library.h"
#include "session/role_password_setting.h"
#include "tools/render/render_options.h"
#include "tools/render/render_owner.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <cstdio>
#include <memory>
#include <new>

using namespace Qt::StringLiterals;

namespace phmap {
namespace {

void say(const QString& text)
{
    std::fputs(qPrintable(text + u'\n'), stderr);
}

// The row of an open list dataset whose key field holds `key`, or -1.
int findRow(data::Dataset& dataset, const QString& keyField, double key)
{
    for (dataset.first(); !dataset.eof(); dataset.next()) {
        if (dataset.fieldByName(keyField).asFloat() == key)
            return dataset.recNo();
        if (dataset.recNo() == dataset.recordCount() - 1)
            break;
    }
    return -1;
}

// The names of a run's pages; a folder holding anything else is not replaced.
const QRegularExpression& pageFileName()
{
    static const QRegularExpression name(u"^page-\\d{3,}\\.png$"_s);
    return name;
}

// The pages are one set: made in a new folder beside the one asked for, which then takes its
// place whole, so no page of an earlier, longer report stays beside them and a failure half way
// leaves the earlier set as it was.
void writePngs(const report::Document& document, const QString& folder)
{
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(parent))
        throw IoError(u"cannot create the folder %1"_s.arg(QDir::toNativeSeparators(parent)));
    FileOutput::writeFolder(folder, pageFileName(), [&](const QString& newFolder) {
        for (int page = 0; page < document.pageCount(); ++page)
            report::ReportOutput::writePng(document, page,
                                           QDir(newFolder).filePath(u"page-%1.png"_s.arg(page + 1, 3, 10, QChar(u'0'))));
    });
}

// What is wrong with a settings file named on the command line, in words a user can act on; a
// FIFO in particular must never be opened, which would wait for a writer for ever.
void requireSettingsFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return;
    QString what;
    if (!info.exists() && !info.isSymLink())
        what = u"does not exist"_s;
    else if (!info.exists())
        what = u"is a symbolic link to something that does not exist"_s;
    else if (info.isDir())
        what = u"is a folder, not a file"_s;
    else
        what = u"is not a regular file (a FIFO, a device or a socket)"_s;
    throw Error(u"the settings file %1 %2"_s.arg(QDir::toNativeSeparators(path), what));
}

// The files this run reads. Writing the report over one of them would destroy it (over the
// database, the next statement finds no database at all), so outputs are checked against them
// before anything is written.
QList<FileOutput::Input> inputsOf(const RenderOptions& options, const ParameterBlock& parameters)
{
    QList<FileOutput::Input> inputs{{options.blockFile, u"parameter block"_s, {}}};
    const QString server = parameters.serverName();
    if (server.startsWith(u"standin:"_s))
        inputs.append({server.mid(8), u"database"_s, {}});
    QString settings = qEnvironmentVariable("PHMAP_CONFIG");
    if (settings.isEmpty()) {
        for (const QString& candidate : RolePasswordSetting::candidateFiles())
            if (QFileInfo::exists(candidate)) {
                settings = candidate;
                break;
            }
    }
    if (!settings.isEmpty())
        inputs.append({settings, u"settings file"_s, {}});
    return inputs;
}

// Checked before connecting, so a refused output costs nothing and changes nothing. The pages of
// a PNG run replace page-NNN.png files in the folder, so those already there are the ones that
// could be an input under another name.
void refuseOutputsThatAreInputs(const RenderOptions& options, const QList<FileOutput::Input>& inputs)
{
    if (options.output == RenderOptions::Output::Pdf) {
        FileOutput::refuseInputs(options.outputPath, inputs);
    } else if (options.output == RenderOptions::Output::Png) {
        FileOutput::refuseFolderContents(options.outputPath, pageFileName());
        const QDir folder(options.outputPath);
        for (const QString& name : folder.entryList({u"page-*.png"_s}, QDir::Files | QDir::System | QDir::Hidden))
            FileOutput::refuseInputs(folder.filePath(name), inputs);
    }
    // The trace is an output too: appended to, never over an input.
    const QString trace = qEnvironmentVariable("PHMAP_SQL_TRACE");
    if (!trace.isEmpty())
        FileOutput::refuseInputs(trace, inputs);
}

void print(const report::Document& document)
{
    // The default printer, without the dialog: a tool run from a script has nobody to answer it.
    QPrinter printer(QPrinter::HighResolution);
    if (!printer.isValid())
        throw Error(u"no printer is available"_s);
    printer.setDocName(u"Report"_s);
    if (!report::ReportOutput::print(document, printer, 1, document.pageCount()))
        throw Error(u"printing did not finish"_s);
}

int run(const RenderOptions& options)
{
    QFile blockFile(options.blockFile);
    if (!blockFile.open(QIODevice::ReadOnly))
        throw Error(u"cannot read the parameter block %1: %2"_s.arg(options.blockFile, blockFile.errorString()));
    // The host hands the block as NUL-terminated 8-bit text; a QByteArray is NUL-terminated too.
    const QByteArray blockBytes = blockFile.readAll();
    const ParameterBlock parameters = ParameterBlock::fromNulTerminated(blockBytes.constData());
    parameters.refuseInvalidText();
    if (parameters.serverName().isEmpty())
        throw Error(u"the parameter block %1 names no SERVER NAME"_s.arg(options.blockFile));
    if (!options.configFile.isEmpty()) {
        requireSettingsFile(options.configFile);
        qputenv("PHMAP_CONFIG", QFile::encodeName(options.configFile));
    }
    const QList<FileOutput::Input> inputs = inputsOf(options, parameters);
    refuseOutputsThatAreInputs(options, inputs);
    // Every write of the run (the trace's included) is checked against them from here on.
    for (const FileOutput::Input& input : inputs)
        FileOutput::addReadFile(input);

    // The session module as the module's start routine creates it, and the connection as
    // DBSyncXE opens it (the session set-up runs inside open()).
    TGlobal_Library library;
    Global_Library = &library;
    struct Reset {
        ~Reset() { Global_Library = nullptr; }
    } reset;
    data::Connection& connection = *library.DBXConnection;
    connection.setDatabase(parameters.serverName());
    connection.setUserName(parameters.userName());
    connection.setPassword(parameters.password());
    connection.setParam(u"DEFAULT COMPANY"_s, parameters.defaultCompany());
    connection.open();
    if (options.company)
        library.SetEmpresa(*options.company);

    ReportDatasets datasets(&connection);

    // The production line: the one asked for, or the first the selection screen lists.
    datasets.openLines();
    data::ClientDataset& lines = datasets.cdsLinhaProducao();
    double lineId = 0;
    if (options.line) {
        if (findRow(lines, u"ID_LINHA_PRODUCAO"_s, *options.line) < 0)
            throw Error(u"unknown production line %1 (not among the active lines this user may use)"_s
                            .arg(*options.line));
        lineId = *options.line;
    } else if (!lines.isEmpty()) {
        lines.first();
        lineId = lines.fieldByName(u"ID_LINHA_PRODUCAO"_s).asFloat();
    } else {
        say(u"phmap-render: no production line is available; the report will have no rows"_s);
    }
    const double company = lines.isEmpty() ? 0 : lines.fieldByName(u"CODIGO_EMPRESA"_s).asFloat();
    const bool imprimiDataEmissao = EmissionDateSetting::read(connection, company);

    // The destination, when the status is judged for one.
    datasets.openDestinations();
    QString destinationDescription;
    if (options.destination) {
        data::ClientDataset& destinations = datasets.cdsDestino();
        if (findRow(destinations, u"ID_DESTINO_ABATE"_s, *options.destination) < 0)
            throw Error(u"unknown destination %1 (not a slaughter destination of type D)"_s.arg(*options.destination));
        destinationDescription = destinations.fieldByName(u"DESCRICAO"_s).asString();
    }

    RenderOwner owner(options.situation, options.destination.value_or(0), imprimiDataEmissao);
    PhMapReport report(datasets, owner);

    // The steps of a preview or print run, in the selection screen's order.
    report.setSignaturesVisible(options.signatures);
    datasets.openMaster(lineId, options.date.value_or(QDate::currentDate()), options.situation,
                        options.destination.value_or(0));
    report.setStatusCaption(PhMapReport::statusCaption(options.destination.has_value(), destinationDescription));
    report.report().setDeviceType(options.output == RenderOptions::Output::Printer ? report::Report::PrinterDevice
                                                                                  : report::Report::ScreenDevice);
    const report::Document& document = report.report().produce();
    if (!report.report().hasDocument())
        throw Error(u"the report produced no pages"_s);

    switch (options.output) {
    case RenderOptions::Output::Pdf:
        report::ReportOutput::writePdf(document, options.outputPath);
        break;
    case RenderOptions::Output::Png:
        writePngs(document, options.outputPath);
        break;
    case RenderOptions::Output::Printer:
        print(document);
        break;
    }
    say(u"phmap-render: %1 page(s)"_s.arg(document.pageCount()));
    return 0;
}

} // namespace
} // namespace phmap

int main(int argc, char** argv)
{
    // The command line is read before any application object exists, so --help, --version and a
    // mistake answer without starting Qt's platform (and without its warnings).
    QList<QByteArray> rawArguments;
    for (int i = 1; i < argc; ++i)
        rawArguments.append(QByteArray(argv[i]));
    phmap::RenderOptions options;
    try {
        options = phmap::RenderOptions::parse(phmap::RenderOptions::decodeArguments(rawArguments));
    } catch (const phmap::UsageError& e) {
        std::fprintf(stderr, "phmap-render: %s\nrun phmap-render --help for the options\n", e.what());
        return 2;
    }
    if (options.help) {
        std::fputs(qPrintable(phmap::RenderOptions::usage()), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("phmap-render %s\n", PHMAP_VERSION);
        return 0;
    }

    // Without a display the pages are still laid out and painted: Qt's offscreen platform suffices.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only while Qt starts: later messages go to the handler as they are.
    auto notice = std::make_unique<phmap::RuntimeDirNoticeFilter>();
    QApplication app(argc, argv);
    notice.reset();
    phmap::FormatSettings::setShortDatePattern(u"dd/mm/yyyy"_s);
    try {
        return phmap::run(options);
    } catch (const std::bad_alloc&) {
        std::fputs("phmap-render: out of memory\n", stderr);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "phmap-render: %s\n", e.what());
        return 1;
    }
}
