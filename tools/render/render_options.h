#pragma once
// The command line of phmap-render, read with QCommandLineParser into plain values so the tool's
// checks can be tested without a database or an application object. parse() throws UsageError
// with a message meant for the user (the tool prints it and exits with status 2); "--help" and
// "--version" set their flag and nothing else is checked.
//
//   phmap-render --connection FILE [--config FILE] [--company CODE] [--line ID] [--date YYYY-MM-DD]
//                [--situation 0|1|2] [--destination ID] [--signatures]
//                (--pdf FILE | --png DIR | --print)
// "--block FILE" is the older name of "--connection FILE".
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/base/error.h"

namespace phmap {

/// A command line the tool cannot run: exit status 2.
class UsageError : public Error {
public:
    using Error::Error;
};

class RenderOptions {
public:
    enum class Output { Pdf, Png, Printer };

    /// Reads the arguments after the program name.
    static RenderOptions parse(const QStringList& arguments);
    /// The arguments after the program name as text, each decoded in the code set of the
    /// locale. An argument that is not valid text there, or that as a file name would name
    /// another file (file names are UTF-8 to Qt), is refused, naming the option it belongs to:
    /// two names that differ only there would otherwise both become the same file.
    static QStringList decodeArguments(const QList<QByteArray>& arguments);
    static QString usage();

    bool help = false;
    bool version = false;
    QString blockFile;                 ///< the connection parameter block, as the host hands it
    QString configFile;                ///< settings file with [Session] RolePassword=; empty: the module's default
    std::optional<double> company;     ///< company selected after connecting
    std::optional<double> line;        ///< empty: the line the selection screen would preselect
    std::optional<QDate> date;         ///< empty: today
    int situation = 2;                 ///< 0 "Conforme", 1 "Não Conforme", 2 "Todas"
    std::optional<double> destination; ///< empty: status judged by origin
    bool signatures = false;
    Output output = Output::Pdf;
    QString outputPath;                ///< PDF file or PNG folder
};

} // namespace phmap
