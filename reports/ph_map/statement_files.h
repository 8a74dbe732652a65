#pragma once
// The report's statements live as files, one per statement, in `reports/ph_map/statements/`,
// compiled into the module as a Qt resource. The module, the embedded server's tests, its
// benchmarks and its fuzz seeds all read these same files, so the server is always proven on the
// text the module sends.
//
// A file holds the statement's stored lines, each ended by a line break, byte for byte (leading
// and trailing blanks and blank lines included): do not let an editor trim or re-wrap them.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace phmap {

class StatementFiles {
public:
    /// The stored lines of the statement in `statements/<name>.sql`, without their line breaks.
    /// Throws `phmap::Error` when there is no such file or it does not end with a line break.
    static QStringList lines(QStringView name);
    /// The lines joined with line breaks: the text a query made of them sends.
    static QString text(QStringView name);
    /// The names of every statement file, sorted.
    static QStringList names();
};

} // namespace phmap
