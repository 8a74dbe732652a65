#pragma once
// What the translator knows of the server's schema objects: every table "SCHEMA.NAME" of the
// database file with its columns, their declared types and its primary key. Read once when a session logs on
// (the module never changes the schema). Internal tables of the server (users, role, grants,
// settings) have no schema prefix and are never part of the catalog, so no statement can name them.
#include "platform/standin/sql_type.h"

#include <QHash>
#include <QList>
#include <optional>

struct sqlite3;

namespace phmap::standin {

struct CatalogColumn {
    QString name;
    SqlType type;
};

struct CatalogTable {
    QString name;  ///< "SCHEMA.NAME", also the SQLite table name
    QList<CatalogColumn> columns;
    /// The columns of the primary key when each is also NOT NULL, so one key value names at most
    /// one row; empty otherwise.
    QStringList primaryKey;
    int columnIndex(const QString& column) const;
};

class Catalog {
public:
    void load(sqlite3* db);
    const CatalogTable* find(const QString& qualifiedName) const;

private:
    QHash<QString, CatalogTable> m_tables;
};

} // namespace phmap::standin
