#pragma once
// Reading back what a PDF shows, as a user checking a file would: the tests run a command-line
// tool (phmap-render, pdftotext, pdffonts, ...) and read its standard output. pdftotext comes with
// poppler-utils, which scripts/setup installs.
//
// A tool that cannot start, runs past its time or ends with a non-zero status fails the running
// test with its standard error, and the helper gives an empty result, so a caller may go on
// checking and get one clear failure.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace phmap::test {

/// The standard output of `program` run with `arguments` (in `environment`, the test process's
/// own unless given), as UTF-8.
QString runTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                int timeoutMs = 300000);

/// The text of the PDF file at `path` as pdftotext reads it; `options` go before the path
/// ("-layout", "-bbox").
QString pdfText(const QString& path, const QStringList& options = {});

/// The text of each page of the PDF file at `path`, blanks and line breaks within a page folded
/// to single blanks.
QStringList pdfPages(const QString& path);

} // namespace phmap::test
