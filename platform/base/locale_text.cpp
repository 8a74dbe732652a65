#include "platform/base/locale_text.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace phmap {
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

} // namespace phmap
