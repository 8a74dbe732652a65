#include "platform/base/locale_text.h"

#include <QStringDecoder>
#include <QStringEncoder>

#if defined(_WIN32)
#include <windows.h>
#else
#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#endif

namespace phmap {

#if defined(_WIN32)

// Windows programs write 8-bit text in the ANSI code page (Windows-1252 on a Brazilian
// workstation), whatever the C library's locale; Qt's local 8-bit is that code page there.
QByteArray LocaleText::codeSet()
{
    return QByteArrayLiteral("CP") + QByteArray::number(uint(GetACP()));
}

QString LocaleText::decode(QByteArrayView bytes)
{
    return QString::fromLocal8Bit(bytes);
}

std::optional<QString> LocaleText::decodeExactly(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return QString();
    // MB_ERR_INVALID_CHARS: a byte sequence the code page does not define fails the call instead
    // of turning into U+FFFD, which Qt's conversion would not report.
    const int size = int(bytes.size());
    const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (n <= 0)
        return std::nullopt;
    QString text(n, Qt::Uninitialized);
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), size, reinterpret_cast<wchar_t*>(text.data()), n) != n)
        return std::nullopt;
    return text;
}

QByteArray LocaleText::encode(QStringView text)
{
    return text.toLocal8Bit();
}

#else

namespace {

// The name QStringConverter should use: the C library's, except that ASCII (the C locale) reads
// as UTF-8, as Qt does.
QByteArray converterName()
{
    const QByteArray name = LocaleText::codeSet();
    if (name.isEmpty() || name == "ANSI_X3.4-1968" || name.compare("ASCII", Qt::CaseInsensitive) == 0)
        return QByteArrayLiteral("UTF-8");
    return name;
}

} // namespace

QByteArray LocaleText::codeSet()
{
    // A host that set its locale writes its text in that locale's code set. One that never did
    // runs in the C locale (the module leaves the host's locale as it found it), and its text is
    // then the workstation's: the locale the environment names, as for any program started there.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    if (current && std::strcmp(current, "C") != 0 && std::strcmp(current, "POSIX") != 0)
        return QByteArray(nl_langinfo(CODESET));
    if (const locale_t environment = newlocale(LC_CTYPE_MASK, "", locale_t(nullptr))) {
        const QByteArray name(nl_langinfo_l(CODESET, environment));
        freelocale(environment);
        return name;
    }
    return QByteArray(nl_langinfo(CODESET));
}

QString LocaleText::decode(QByteArrayView bytes)
{
    QStringDecoder decoder(converterName().constData());
    if (!decoder.isValid())
        return QString::fromUtf8(bytes);
    return decoder.decode(bytes);
}

std::optional<QString> LocaleText::decodeExactly(QByteArrayView bytes)
{
    QStringDecoder decoder(converterName().constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QByteArray LocaleText::encode(QStringView text)
{
    QStringEncoder encoder(converterName().constData());
    if (!encoder.isValid())
        return text.toUtf8();
    return encoder.encode(text);
}

#endif

} // namespace phmap
