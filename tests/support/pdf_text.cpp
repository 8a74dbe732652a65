/*
 * Runs external tools to completion and turns their output into text a test can compare.
 * pdfPages() builds on pdfText(), which builds on runTool(), so one failure there reaches the
 * caller as an empty list.
 */
#include "tests/support/pdf_text.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace phmap::test {

QString runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(timeoutMs);
    // waitForFinished() is also false when the program never started; there is no standard error
    // then, so the message takes errorString() instead.
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ' ' << arguments.join(QLatin1Char(' ')).toStdString() << ": "
                      << (finished ? process.readAllStandardError().toStdString() : process.errorString().toStdString());
        if (!finished)
            process.kill();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString& path, const QStringList& options)
{
    return runTool(QStringLiteral("pdftotext"), options + QStringList{path, QStringLiteral("-")});
}

QStringList pdfPages(const QString& path)
{
    const QString text = pdfText(path);
    if (text.isEmpty())
        return {};
    // "a\fb\f" splits into "a", "b" and "", and the last is dropped. Only one piece goes, so a
    // blank final page still counts.
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast(); // pdftotext ends the last page with a form feed too
    for (QString& page : pages)
        page = page.simplified();
    return pages;
}

} // namespace phmap::test
