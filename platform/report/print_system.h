#pragma once
// Hands a finished PDF to the print system (CUPS) and checks its answer. Qt's own CUPS engine
// submits its spool file and drops the reply, so a printer that rejects jobs, a queue that no
// longer exists or a print server that is down all looked like a printed report. Here a refused
// job raises OutputError naming the printer and CUPS's reason. A job accepted into the queue of a
// paused printer is not an error: it prints when the printer is resumed.
//
// Only built where libcups is found (PHMAP_HAVE_CUPS); elsewhere printing goes through QPrinter.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class QPrinter;

namespace phmap::report {

class PrintSystem {
public:
    using Options = QList<QPair<QByteArray, QByteArray>>;

    /// Submits `pdfPath` to `destination` (a queue name, "queue/instance" allowed; empty: the
    /// print system's default destination) as one job titled `title`. Returns the job's number;
    /// throws OutputError when the print system refuses the job or cannot be reached.
    static int submit(const QString& destination, const QString& pdfPath, const QString& title, const Options& options);

    /// The job options a QPrinter carries from the print dialog: copies, collation, sides, and
    /// the options of Qt's CUPS dialog (page set, banners, priority, ...).
    static Options optionsOf(const QPrinter& printer);
};

} // namespace phmap::report
