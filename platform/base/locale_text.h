#pragma once
// 8-bit text in the code set of the process's locale: the connection parameter block the host
// hands over and the daily log files are written that way, as the host's own text is.
//
// Qt 6 takes "local 8-bit" as UTF-8 on Unix whatever LC_CTYPE says, so a Latin-1 workstation's
// "SENHAÇ1" would reach the server as something else. These functions ask the C library for the
// code set (nl_langinfo) of the process's locale, or of the environment's when the process is in
// the C locale, and convert with QStringConverter, which knows every code set through ICU. A code
// set of plain ASCII reads and writes UTF-8 as Qt does: ASCII is its subset, and bytes above 127
// are then not lost. On Windows the code set is the ANSI code page (GetACP), as for any Windows
// program's 8-bit text.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace phmap {

class LocaleText {
public:
    /// The code set's name as the C library gives it ("UTF-8", "ISO-8859-1", ...).
    static QByteArray codeSet();
    /// Text from bytes in the locale's code set; bytes it cannot map become U+FFFD.
    static QString decode(QByteArrayView bytes);
    /// The same, or nullopt when some bytes are not valid in the code set: for text that names
    /// something (a file, a user), where a replaced byte would name something else.
    static std::optional<QString> decodeExactly(QByteArrayView bytes);
    /// Bytes in the locale's code set; characters it cannot hold are replaced.
    static QByteArray encode(QStringView text);
};

} // namespace phmap
