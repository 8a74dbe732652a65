// A program that writes one daily log entry and one "FIM" entry through the module's log writer,
// with nothing pinned: the folder is the one beside this executable, the date today's.
//   log_host NAME MESSAGE      (UTF-8 arguments; Windows hands them over as UTF-16)
#include "session/log_writer.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: log_host NAME MESSAGE\n");
        return 2;
    }
    try {
        phmap::LogWriter::saveLog(arguments.at(2), arguments.at(1));
        phmap::LogWriter::saveLog(QStringLiteral("FIM"), arguments.at(1));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    std::printf("%s\n", qPrintable(phmap::LogWriter::logFolder()));
    return 0;
}
