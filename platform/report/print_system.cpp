/*
 * Submits a PDF file to CUPS as one job and turns a refusal into an OutputError with an English
 * and a Portuguese text. The options travel as a flat list of name and value pairs, which submit()
 * feeds into CUPS's own option array in list order. A later pair therefore replaces an earlier one
 * of the same name, so what the print dialog stored, appended last by optionsOf(), wins over the
 * copies and sides read from the QPrinter.
 */
#include "platform/report/print_system.h"

#include "platform/base/file_output.h"
#include "platform/base/log_categories.h"

#include <QFile>
#include <QFileInfo>
#include <QPrintEngine>
#include <QPrinter>
#include <cups/cups.h>

namespace phmap::report {
namespace {

// Where Qt's CUPS print engine keeps the options its print dialog collected, as name and value
// pairs in one list. The key is private to Qt (qcups_p.h) but part of its stored settings.
constexpr auto CupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Statuses without a case of their own fall back to CUPS's text, so the user still sees a reason.
QString portugueseReason(ipp_status_t status, const QString& reason)
{
    switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("a impressora não está aceitando trabalhos");
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("a impressora não existe");
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return QStringLiteral("o sistema de impressão não responde");
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        return QStringLiteral("permissão negada");
    default:
        return reason;
    }
}

} // namespace

// The instance is cut off after the default has been filled in, so it goes from either source:
// "office/draft" has its slash at index 6 and becomes "office", while a name without a slash is
// kept whole.
int PrintSystem::submit(const QString& destination, const QString& pdfPath, const QString& title, const Options& options)
{
    QByteArray queue = destination.toLocal8Bit();
    if (queue.isEmpty()) {
        const char* fallback = cupsGetDefault2(CUPS_HTTP_DEFAULT);
        if (!fallback)
            throw OutputError(QStringLiteral("cannot print: no printer is set as the default"),
                              QStringLiteral("Não foi possível imprimir: nenhuma impressora está definida como padrão"));
        // The assignment copies the bytes, so later CUPS calls cannot change the name.
        queue = fallback;
    }
    // An instance ("queue/instance") only names a set of saved options; the job goes to the queue.
    queue = queue.left(queue.indexOf('/') < 0 ? queue.size() : queue.indexOf('/'));

    cups_option_t* cupsOptions = nullptr;
    int count = 0;
    for (const auto& [name, value] : options)
        count = cupsAddOption(name.constData(), value.constData(), count, &cupsOptions);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), QFile::encodeName(pdfPath).constData(),
                                   title.toUtf8().constData(), count, cupsOptions);
    // cupsAddOption() allocated the array and its strings; freeing them before the result is
    // looked at covers both the success and the refusal path.
    cupsFreeOptions(count, cupsOptions);
    if (job > 0) {
        qCInfo(lcOutput).noquote() << "printed" << QFileInfo(pdfPath).size() << "bytes of PDF on" << QString::fromLocal8Bit(queue)
                                   << "as job" << job;
        return job;
    }
    // CUPS remembers only its latest status, so it is read before any further request could
    // replace it.
    const ipp_status_t status = cupsLastError();
    const QString reason = QString::fromUtf8(cupsLastErrorString());
    const QString printer = QString::fromLocal8Bit(queue);
    throw OutputError(QStringLiteral("the printer %1 refused the job: %2").arg(printer, reason),
                      QStringLiteral("A impressora %1 recusou a impressão: %2").arg(printer, portugueseReason(status, reason)));
}

PrintSystem::Options PrintSystem::optionsOf(const QPrinter& printer)
{
    Options options;
    // A single copy adds neither option; three collated copies give copies=3 and Collate=True.
    if (printer.copyCount() > 1) {
        options.append({QByteArray("copies"), QByteArray(QByteArray::number(printer.copyCount()))});
        options.append({QByteArray("Collate"), QByteArray(printer.collateCopies() ? "True" : "False")});
    }
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        options.append({QByteArray("sides"), QByteArray("one-sided")});
        break;
    case QPrinter::DuplexLongSide:
        options.append({QByteArray("sides"), QByteArray("two-sided-long-edge")});
        break;
    case QPrinter::DuplexShortSide:
        options.append({QByteArray("sides"), QByteArray("two-sided-short-edge")});
        break;
    // No "sides" option is sent, which leaves the choice to the queue's own default.
    case QPrinter::DuplexAuto:
        break;
    }
    if (const QPrintEngine* engine = printer.printEngine()) {
        const QStringList pairs = engine->property(CupsOptionsKey).toStringList();
        // Names sit at even positions with their values after them. With five entries the loop
        // takes 0 and 2 and stops at 4, so a name without a value is dropped; an empty list adds
        // nothing.
        for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
            options.append({pairs[i].toUtf8(), pairs[i + 1].toUtf8()});
    }
    return options;
}

} // namespace phmap::report
