/*
 * Keeps a statement as lines with a list of named parameters, and sends both to the connection in
 * one call. setSql() rebuilds the parameter list from the text, so a name must be in the lines
 * before a value is bound to it; addLine() and clearSql() go through it too. The setters look a
 * parameter up by name and mark it bound, and bindsOf() checks the list just before doOpen() or
 * execute() sends it. Types given to declareParam() live in a separate table that outlasts changes
 * of the text.
 */
#include "platform/data/query.h"

#include "platform/base/error.h"
#include "platform/data/param_scanner.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <cmath>

namespace phmap::data {

namespace {

struct Param {
    QString name;
    ParamType type = ParamType::Unknown;
    QVariant value;
    // Tells a NULL bound on purpose from a parameter that was not set; value is null in both
    // cases.
    bool bound = false;
};

ParamType typeOfValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return ParamType::Float;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return ParamType::Integer;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return ParamType::Date;
    default:
        return ParamType::Text;
    }
}

double readNumber(const QString& name, const QString& text)
{
    const QString s = text.trimmed();
    bool ok = false;
    double d = s.toDouble(&ok);
    if (!ok)
        d = QLocale().toDouble(s, &ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' is not a valid value for parameter '%2'").arg(s, name));
    return d;
}

// The value as the server receives a bind of that type: double, qint64, QDate or QString.
QVariant coerce(const QString& name, ParamType type, const QVariant& v)
{
    if (v.isNull())
        return {};
    const bool isText = v.typeId() == QMetaType::QString;
    switch (type) {
    case ParamType::Float:
        return isText ? readNumber(name, v.toString()) : v.toDouble();
    case ParamType::Integer:
        if (isText || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            const double d = isText ? readNumber(name, v.toString()) : v.toDouble();
            return qint64(std::llround(d));
        }
        // Integer variants skip the detour through double, which could lose digits above 2^53.
        return v.toLongLong();
    case ParamType::Date: {
        QDate date;
        // Only the day is kept: 5 March 2024 14:30 binds as 5 March 2024.
        if (v.typeId() == QMetaType::QDateTime)
            date = v.toDateTime().date();
        else if (v.typeId() == QMetaType::QDate)
            date = v.toDate();
        else if (isText) {
            // ISO text is tried first, then day before month: 2024-03-05 and 05/03/2024 both mean
            // 5 March.
            date = QDate::fromString(v.toString().trimmed(), Qt::ISODate);
            if (!date.isValid())
                date = QDate::fromString(v.toString().trimmed(), QStringLiteral("dd/MM/yyyy"));
        }
        if (!date.isValid())
            throw Error(QStringLiteral("'%1' is not a valid date for parameter '%2'").arg(v.toString(), name));
        return date;
    }
    case ParamType::Text:
        return v.toString();
    case ParamType::Unknown:
        break;
    }
    return v;
}

} // namespace

struct Query::Private {
    // Guarded: a query outliving its connection reports "Connection not set" instead of crashing.
    QPointer<Connection> connection;
    QStringList lines;
    QList<Param> params;
    QHash<QString, ParamType> declared;  // by lower-case name

    // The pointer leads into params and is valid only until setSql() replaces that list.
    Param* find(const QString& name)
    {
        for (Param& p : params)
            if (p.name.compare(name, Qt::CaseInsensitive) == 0)
                return &p;
        return nullptr;
    }
};

Query::Query(Connection* connection, QObject* parent) : Dataset(parent), d(std::make_unique<Private>())
{
    d->connection = connection;
}

Query::~Query() = default;

Connection* Query::connection() const { return d->connection; }

void Query::setConnection(Connection* connection)
{
    close();
    d->connection = connection;
}

QStringList Query::sql() const { return d->lines; }

void Query::setSql(const QStringList& lines)
{
    close();
    d->lines = lines;
    // Re-declare from the new text; a name already known keeps its type and value, as a form's
    // handler expects when it edits a line and re-opens with the same search value.
    QList<Param> next;
    for (const QString& name : scanParamNames(text())) {
        Param p;
        // A name missing from the new text is dropped with its value; if it comes back in a later
        // text, only its declared type returns.
        if (const Param* old = d->find(name))
            p = *old;
        else
            p.type = d->declared.value(name.toLower(), ParamType::Unknown);
        // The spelling follows the new text, so :ID rewritten as :id keeps its value under the new
        // name.
        p.name = name;
        next.append(p);
    }
    d->params = std::move(next);
}

void Query::addLine(const QString& line)
{
    QStringList lines = d->lines;
    lines.append(line);
    setSql(lines);
}

// Drops the parameters with their values, so a text built again with addLine() needs fresh binds.
void Query::clearSql() { setSql({}); }

QString Query::text() const { return d->lines.join(u'\n'); }

QList<BoundParam> Query::params() const
{
    QList<BoundParam> result;
    result.reserve(d->params.size());
    for (const Param& p : d->params)
        result.append({p.name, p.type, p.value});
    return result;
}

bool Query::hasParam(const QString& name) const { return d->find(name) != nullptr; }

void Query::declareParam(const QString& name, ParamType type)
{
    d->declared.insert(name.toLower(), type);
    if (Param* p = d->find(name)) {
        p->type = type;
        // A value bound earlier is converted at once: text 12.6 becomes 13 when the parameter is
        // declared Integer.
        if (p->bound)
            p->value = coerce(p->name, type, p->value);
    }
}

namespace {

Param& paramOrThrow(Param* p, const QObject* owner, const QString& name)
{
    if (!p)
        throw Error(QStringLiteral("%1: Parameter '%2' not found").arg(owner->objectName(), name));
    return *p;
}

} // namespace

void Query::setFloat(const QString& name, double value)
{
    Param& p = paramOrThrow(d->find(name), this, name);
    p.type = ParamType::Float;
    p.value = value;
    p.bound = true;
}

void Query::setInteger(const QString& name, qint64 value)
{
    Param& p = paramOrThrow(d->find(name), this, name);
    p.type = ParamType::Integer;
    p.value = value;
    p.bound = true;
}

void Query::setDate(const QString& name, const QDate& value)
{
    Param& p = paramOrThrow(d->find(name), this, name);
    p.type = ParamType::Date;
    // An invalid date becomes an empty variant and so binds as NULL; left as a QDate it would make
    // coerce() throw on a later declareParam().
    p.value = value.isValid() ? QVariant(value) : QVariant();
    p.bound = true;
}

void Query::setText(const QString& name, const QString& value)
{
    Param& p = paramOrThrow(d->find(name), this, name);
    p.type = ParamType::Text;
    // An empty text goes as it is: the server decides that it means NULL.
    p.value = value;
    p.bound = true;
}

void Query::setNull(const QString& name)
{
    Param& p = paramOrThrow(d->find(name), this, name);
    // The type stays, so NULL goes out with the type declared or bound before.
    p.value = QVariant();
    p.bound = true;
}

void Query::setValue(const QString& name, const QVariant& value)
{
    Param& p = paramOrThrow(d->find(name), this, name);
    // A known type wins over the value's own. A null for an untyped parameter leaves it Unknown,
    // so a later value can still choose the type.
    const ParamType type = p.type != ParamType::Unknown ? p.type : value.isNull() ? ParamType::Unknown : typeOfValue(value);
    // Conversion comes before the other assignments: if coerce() throws, value, type and bound
    // flag stay as they were.
    p.value = coerce(p.name, type, value);
    p.type = type;
    p.bound = true;
}

namespace {

QList<BoundParam> bindsOf(const QList<Param>& params, const QObject* owner)
{
    QList<BoundParam> binds;
    binds.reserve(params.size());
    for (const Param& p : params) {
        // A typed parameter without a value passes as null, and so does an untyped one after
        // setNull(); only one with neither stops the call.
        if (!p.bound && p.type == ParamType::Unknown)
            throw Error(QStringLiteral("%1: Parameter '%2' has no value and no data type").arg(owner->objectName(), p.name));
        binds.append({p.name, p.type, p.value});
    }
    return binds;
}

Connection& connectionOrThrow(Connection* c, const QObject* owner)
{
    if (!c)
        throw Error(QStringLiteral("%1: Connection not set").arg(owner->objectName()));
    return *c;
}

} // namespace

void Query::doOpen()
{
    Connection& c = connectionOrThrow(d->connection.data(), this);
    // A missing connection or an unusable parameter throws before the statement is sent.
    FetchResult result = c.execute(text(), bindsOf(d->params, this));
    setData(result.fields, std::move(result.rows));
}

qint64 Query::execute()
{
    Connection& c = connectionOrThrow(d->connection.data(), this);
    // Rows in the result, if there are any, are dropped; only the count is returned.
    return c.execute(text(), bindsOf(d->params, this)).rowsAffected;
}

} // namespace phmap::data
