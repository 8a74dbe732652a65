#include "platform/data/type_mapping.h"

#include "platform/base/error.h"

#include <QDateTime>
#include <cmath>

namespace phmap::data {

FieldType mapColumnType(standin::ColumnKind kind, int precision, int scale)
{
    switch (kind) {
    case standin::ColumnKind::Text:
        return FieldType::String;
    case standin::ColumnKind::Date:
        return FieldType::DateTime;
    case standin::ColumnKind::Blob:
        return FieldType::Blob;
    case standin::ColumnKind::Number:
        break;
    }
    // A computed number (an expression, SUM, COUNT, a function result) has no declared precision:
    // Oracle describes it as precision 0, scale -127, and the driver would hand it over as a
    // big-decimal type that the provider chain cannot carry. Float is what the client datasets
    // then receive, and it holds every value these statements compute (counts, hours, pH).
    if (scale == -127)
        return FieldType::Float;
    if (precision >= 0 && precision <= 38 && scale >= 1 && scale <= 38)
        return FieldType::Float;
    if (scale == 0) {
        if (precision >= 0 && precision <= 2)
            return FieldType::Int8;
        if (precision >= 3 && precision <= 4)
            return FieldType::Int16;
        if (precision >= 5 && precision <= 8)
            return FieldType::Int32;
        // NUMBER(9..18) fits a 64-bit integer; wider whole numbers would overflow it, and the
        // driver's own type for them is a big decimal, which we carry as a double.
        if (precision >= 9 && precision <= 18)
            return FieldType::Int64;
    }
    // Negative scales and precisions beyond 18 with scale 0: a big decimal for the driver.
    return FieldType::Float;
}

FieldDef mapColumn(const standin::Column& column)
{
    FieldDef def;
    def.name = column.name;
    def.type = mapColumnType(column.kind, column.precision, column.scale);
    def.size = def.type == FieldType::String ? column.size : 0;
    return def;
}

namespace {

double toNumber(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString) {
        // The Oracle driver hands numbers over as text with a full stop (high-precision policy).
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' is not a valid number").arg(value.toString()));
        return d;
    }
    return value.toDouble();
}

// The largest magnitude below which every whole number has a double of its own.
constexpr qint64 kExactInDouble = qint64(1) << 53;

/// A whole number given as text, as the Oracle driver and the embedded server give numbers that a
/// double cannot hold: [-]digits, nothing else.
bool isWholeText(const QString& text)
{
    const qsizetype start = text.startsWith(u'-') ? 1 : 0;
    if (text.size() == start)
        return false;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (!text[i].isDigit() || text[i].unicode() > '9')
            return false;
    }
    return true;
}

/// A Float field's value: a double, except a whole number that a double would not hold exactly
/// (ear tags and identifiers of up to 38 digits), which stays a 64-bit integer or its text.
QVariant floatValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        const qint64 whole = value.toLongLong();
        if (whole > -kExactInDouble && whole < kExactInDouble)
            return double(whole);
        return whole;
    }
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (isWholeText(text)) {
            bool fits = false;
            const qint64 whole = text.toLongLong(&fits);
            if (fits)
                return floatValue(whole);
            QString digits = text;
            while (digits.startsWith(QStringLiteral("-0")) && digits.size() > 2)
                digits.remove(1, 1);
            while (digits.startsWith(u'0') && digits.size() > 1)
                digits.remove(0, 1);
            return digits;
        }
    }
    return toNumber(value);
}

} // namespace

QVariant mapValue(FieldType type, const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (type) {
    case FieldType::Float:
        return floatValue(value);
    case FieldType::Int8:
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
            return value.toLongLong();
        if (value.typeId() == QMetaType::QString) {
            bool ok = false;
            const qint64 i = value.toString().trimmed().toLongLong(&ok);
            if (ok)
                return i;
        }
        return qint64(std::llround(toNumber(value)));
    case FieldType::String:
        return value.toString();
    case FieldType::DateTime:
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().startOfDay();
        return value.toDateTime();
    case FieldType::Blob:
        return value.toByteArray();
    case FieldType::Unknown:
        break;
    }
    return value;
}

} // namespace phmap::data
