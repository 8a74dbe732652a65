#include "platform/base/locale_text.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <langinfo.h>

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
    const char* name = nl_langinfo(CODESET);
    return name ? QByteArray(name) : QByteArray();
}

QString LocaleText::decode(QByteArrayView bytes)
{
    QStringDecoder decoder(converterName().constData());
    if (!decoder.isValid())
        return QString::fromUtf8(bytes);
    return decoder.decode(bytes);
}

QByteArray LocaleText::encode(QStringView text)
{
    QStringEncoder encoder(converterName().constData());
    if (!encoder.isValid())
        return text.toUtf8();
    return encoder.encode(text);
}

} // namespace phmap
