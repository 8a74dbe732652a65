#pragma once
// One statement of the server's dialect rewritten for SQLite: the SQLite text (one per procedure
// call for an anonymous block), the order of its binds (?1 is binds[0]), and the result columns
// as the server describes them. Made by the Translator, cached by the session per statement text
// (except SET ROLE, whose text holds a password and is never kept).
#include "platform/standin/sql_type.h"

#include <QList>
#include <QStringList>

namespace phmap::standin {

struct ResultColumn {
    QString name;
    SqlType type;
};

struct Translation {
    enum class Kind { Query, Dml, Block, SetRole, Commit, Rollback };
    Kind kind = Kind::Query;
    QStringList sql;
    QStringList binds;
    QList<ResultColumn> columns;
    /// The first schema object the statement names, which needs the role enabled; empty when the
    /// statement names none (DUAL, SYSDATE, USER).
    QString gatedObject;
    enum class GateKind { None, Table, Function, Procedure };
    GateKind gateKind = GateKind::None;
    QString role;          ///< SET ROLE only
    QString rolePassword;  ///< SET ROLE only; never cached, logged or shown
    bool roleHasPassword = false;
    /// Query only: the SQLite text is that of the semi-join rewrite (semi_join.h).
    bool semiJoinRewrite = false;
};

} // namespace phmap::standin
