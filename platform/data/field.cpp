/*
 * Turns the value a dataset holds for one column of its current row into a number, text, date or
 * bytes. The readings start from value(), which asks the owning dataset anew, so nothing is cached
 * here and a result follows the dataset's row. Conversions look at the variant's actual type, not
 * at the field's declared one, and setValue() hands writes back to the dataset.
 */
#include "platform/data/field.h"

#include "platform/data/dataset.h"

#include "platform/base/error.h"
#include "platform/base/format_settings.h"

#include <QLocale>
#include <cmath>

namespace phmap::data {

Field::Field(Dataset* owner, int index, QString name, FieldType type, int size)
    : m_owner(owner), m_index(index), m_name(std::move(name)), m_type(type), m_size(size)
{
}

QVariant Field::value() const { return m_owner->currentValue(m_index); }

bool Field::isNull() const { return value().isNull(); }

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        bool ok = false;
        double d = s.toDouble(&ok);
        // The full stop is tried first whatever the locale, so 1.234 does not turn into 1234 where
        // the full stop groups digits; 1,5 gets its chance here.
        if (!ok)
            d = QLocale().toDouble(s, &ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' is not a valid floating point value for field '%2'").arg(s, m_name));
        return d;
    }
    if (v.typeId() == QMetaType::QDateTime)
        return toDateTimeValue(v.toDateTime());
    return v.toDouble();
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return std::llround(v.toDouble());
    if (v.typeId() == QMetaType::QString) {
        // A whole number kept as text because a double would not hold it: exact while it fits.
        bool ok = false;
        const qint64 whole = v.toString().trimmed().toLongLong(&ok);
        // Text such as 12.6 is no whole number, so asFloat() reads it and the result rounds to 13;
        // text that is no number throws there.
        return ok ? whole : std::llround(asFloat());
    }
    return v.toLongLong();
}

QString Field::asString() const { return toText(value()); }

QString Field::toText(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double: {
        // Fifteen significant digits, as the host's own float-to-text gives, but never in
        // exponent form: 1e20 reads as 100000000000000000000.
        const QLocale locale;
        QString text = locale.toString(v.toDouble(), 'g', 15);
        if (text.contains(locale.exponential(), Qt::CaseInsensitive)) {
            // Rounding to fifteen digits comes first, since the shortest fixed form alone could
            // show up to seventeen: 1234567890123456789 becomes 1234567890123460000.
            const double rounded = QString::number(v.toDouble(), 'g', 15).toDouble();
            text = locale.toString(rounded, 'f', QLocale::FloatingPointShortest);
        }
        return text.remove(locale.groupSeparator());
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A time of exactly midnight counts as no time, so such a value shows its date alone.
        return dt.time() == QTime(0, 0) ? FormatSettings::formatDate(dt.date())
                                        : FormatSettings::formatDateTime(dt);
    }
    default:
        return v.toString();
    }
}

DateTimeValue Field::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return toDateTimeValue(v.toDateTime());
    return v.toDouble();
}

QDateTime Field::asQDateTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return v.toDateTime();
    // Other values are taken as a date-time number, the same form asDateTime() returns.
    return fromDateTimeValue(v.toDouble());
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    return v.isNull() ? QByteArray() : v.toByteArray();
}

void Field::setValue(const QVariant& value) { m_owner->setCurrentValue(m_index, value); }

} // namespace phmap::data
