/*
 * Turns the tables of an open SQLite database into typed descriptions that can be looked up by
 * qualified name. Catalog::load lists the tables, then asks SQLite for the columns of each one and
 * passes every declared type through SqlType::fromDeclaration. The result sits in m_tables, which
 * find and, through the returned table, columnIndex only read, so load has to run first.
 * SqlType::declaration goes the other way and spells a type as text.
 */
#include "platform/standin/catalog.h"

#include "platform/base/error.h"
#include "platform/standin/sqlite_file.h"

#include <QMap>
#include <QRegularExpression>
#include <sqlite3.h>

namespace phmap::standin {

// Matches one word with an optional (n) or (n,s), ignoring case and outer blanks; other shapes and
// unlisted words become the unknown type instead of an error. "NUMBER(4,2)" gives precision 4 and
// scale 2, while "TEXT" matches the pattern but ends as unknown.
SqlType SqlType::fromDeclaration(const QString& declared)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*([A-Z0-9_]+)\s*(?:\(\s*(\d+)\s*(?:,\s*(-?\d+)\s*)?\))?\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = pattern.match(declared);
    if (!m.hasMatch())
        return SqlType::unknown();
    const QString base = m.captured(1).toUpper();
    if (base == u"NUMBER" || base == u"INTEGER") {
        if (base == u"INTEGER")
            return SqlType::number(38, 0);
        if (m.captured(2).isEmpty())
            return SqlType::number();
        // A precision without a scale means whole numbers: "NUMBER(10)" becomes number(10, 0).
        return SqlType::number(m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    }
    if (base == u"VARCHAR2" || base == u"VARCHAR" || base == u"CHAR")
        return SqlType::text(m.captured(2).toInt());
    if (base == u"DATE")
        return SqlType::date();
    if (base == u"BLOB")
        return SqlType::blob();
    return SqlType::unknown();
}

// Precision 0 stands for a NUMBER declared without limits, so it is written bare. An unknown type
// yields a null string.
QString SqlType::declaration() const
{
    switch (kind) {
    case Kind::Number:
        if (precision == 0)
            return QStringLiteral("NUMBER");
        return scale == 0 ? QStringLiteral("NUMBER(%1)").arg(precision)
                          : QStringLiteral("NUMBER(%1,%2)").arg(precision).arg(scale);
    case Kind::Text:
        return QStringLiteral("VARCHAR2(%1)").arg(size);
    case Kind::Date:
        return QStringLiteral("DATE");
    case Kind::Blob:
        return QStringLiteral("BLOB");
    case Kind::Unknown:
        break;
    }
    return QString();
}

int CatalogTable::columnIndex(const QString& column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name == column)
            return i;
    return -1;
}

void Catalog::load(sqlite3* db)
{
    m_tables.clear();
    sqlite3_stmt* tables = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND instr(name, '.') > 0", -1,
                           &tables, nullptr) != SQLITE_OK)
        throw SqliteFile::fixedStatementError(db, sqlite3_errcode(db));
    // A catalog cut short by a damaged page would make the missing tables "not exist" for the
    // whole session: every read must run to its end.
    const auto finish = [db](sqlite3_stmt* st, int rc) {
        if (rc != SQLITE_DONE) {
            // The error is built before the statement is finalized, while the connection still
            // reports this failure.
            const DatabaseError failure = SqliteFile::fixedStatementError(db, rc);
            sqlite3_finalize(st);
            throw failure;
        }
        sqlite3_finalize(st);
    };
    QStringList names;
    int rc;
    while ((rc = sqlite3_step(tables)) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(tables, 0)));
    finish(tables, rc);
    for (const QString& name : names) {
        CatalogTable table;
        table.name = name;
        sqlite3_stmt* info = nullptr;
        const QByteArray sql = "PRAGMA table_info(\"" + name.toUtf8().replace('"', "\"\"") + "\")";
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &info, nullptr) != SQLITE_OK)
            throw SqliteFile::fixedStatementError(db, sqlite3_errcode(db));
        // A composite key may list its columns in another order than the table does; the map sorts
        // them by key position.
        QMap<int, QString> key;  // by position in the key
        bool keyNotNull = true;
        while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
            CatalogColumn column;
            column.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
            column.type = SqlType::fromDeclaration(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 2))));
            table.columns.append(column);
            if (const int position = sqlite3_column_int(info, 5); position > 0) {
                key.insert(position, column.name);
                keyNotNull = keyNotNull && sqlite3_column_int(info, 3) != 0;
            }
        }
        finish(info, rc);
        // SQLite accepts NULL in most primary key columns, so a single nullable key column leaves
        // primaryKey empty.
        if (keyNotNull)
            table.primaryKey = key.values();
        m_tables.insert(name, table);
    }
}

// The match is exact, including case. The pointer leads into m_tables, so it must not be kept
// across another load.
const CatalogTable* Catalog::find(const QString& qualifiedName) const
{
    auto it = m_tables.constFind(qualifiedName);
    return it == m_tables.constEnd() ? nullptr : &it.value();
}

} // namespace phmap::standin
