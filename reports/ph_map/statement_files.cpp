#include "reports/ph_map/statement_files.h"

#include "platform/base/error.h"

#include <QDir>
#include <QFile>

// The resource lives in a static library: registering it here, before the first read, does not
// depend on the order in which static initialisers run (registering twice is harmless). Qt's macro
// must be used outside any namespace.
static void registerStatements()
{
    Q_INIT_RESOURCE(ph_map_statements);
}

namespace {

// A literal, not a QString: statements may be read by other files' static initialisers.
constexpr QLatin1StringView kFolder(":/ph_map/statements/");

} // namespace

namespace phmap {

QStringList StatementFiles::lines(QStringView name)
{
    registerStatements();
    QFile file(QString(kFolder) + name.toString() + QLatin1StringView(".sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("The report has no statement named %1").arg(name));
    QString text = QString::fromUtf8(file.readAll());
    if (!text.endsWith(u'\n'))
        throw Error(QStringLiteral("The statement %1 does not end with a line break").arg(name));
    text.chop(1);
    return text.split(u'\n');
}

QString StatementFiles::text(QStringView name)
{
    return lines(name).join(u'\n');
}

QStringList StatementFiles::names()
{
    registerStatements();
    QStringList found;
    for (const QString& file : QDir(QString(kFolder)).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        found << file.chopped(4);
    return found;
}

} // namespace phmap
