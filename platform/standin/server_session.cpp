#include "platform/standin/server_session.h"

#include "platform/base/error.h"
#include "platform/base/log_categories.h"
#include "platform/base/secret_mask.h"
#include "platform/standin/decimal.h"
#include "platform/standin/number_text.h"
#include "platform/standin/oracle_functions.h"
#include "platform/standin/password_hash.h"
#include "platform/standin/sqlite_file.h"
#include "platform/standin/translator.h"

#include <QDateTime>
#include <QRegularExpression>
#include <sqlite3.h>

namespace phmap::standin {

namespace {

constexpr int kCacheLimit = 256;

QString errorText(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

/// The number a result column holds when it is one kept as a blob (decimal_arithmetic.h).
std::optional<Decimal> wideNumber(sqlite3_stmt* st, int c)
{
    if (sqlite3_column_type(st, c) != SQLITE_BLOB)
        return std::nullopt;
    return Decimal::fromBlob(sqlite3_column_blob(st, c), sqlite3_column_bytes(st, c));
}

/// The type a bound value has for the server, as bindAll() passes it on (a NULL keeps its type).
SqlType::Kind kindOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return SqlType::Kind::Unknown;
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Bool:
        return SqlType::Kind::Number;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return SqlType::Kind::Date;
    case QMetaType::QByteArray:
        return SqlType::Kind::Blob;
    default:
        return SqlType::Kind::Text;
    }
}

} // namespace

ServerSession::ServerSession(std::unique_ptr<SqliteFile> file, const QString& user) : m_file(std::move(file))
{
    m_state.db = m_file->handle();
    m_state.user = user;
    m_catalog.load(m_state.db);
    OracleFunctions::install(m_state.db, &m_state);
}

ServerSession::~ServerSession()
{
    for (const auto& p : std::as_const(m_cache))
        for (sqlite3_stmt* st : p->statements)
            sqlite3_finalize(st);
    m_cache.clear();
    sqlite3_finalize(m_settings);
    OracleFunctions::releaseStatements(&m_state);
}

void ServerSession::fail(int rc)
{
    const QString message = errorText(m_state.db);
    static const QRegularExpression oracle(QStringLiteral(R"(^ORA-(\d+): (.*)$)"), QRegularExpression::DotMatchesEverythingOption);
    const auto m = oracle.match(message);
    if (m.hasMatch())
        throw DatabaseError(m.captured(1).toInt(), m.captured(2));
    const int extended = sqlite3_extended_errcode(m_state.db);
    if (extended == SQLITE_CONSTRAINT_PRIMARYKEY || extended == SQLITE_CONSTRAINT_UNIQUE)
        throw DatabaseError(1, QStringLiteral("unique constraint violated"));
    if (extended == SQLITE_CONSTRAINT_NOTNULL)
        throw DatabaseError(1400, QStringLiteral("cannot insert NULL (%1)").arg(message.section(u':', 1).trimmed()));
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        throw DatabaseError(54, QStringLiteral("resource busy"));
    // The file itself failing is not an internal error of the server: the user must learn which
    // file and what happened to it. Every table a statement names was checked against the catalog
    // read at logon, and the server's own tables are there in every file it made, so SQLite missing
    // one means the file changed under the session.
    if (std::optional<DatabaseError> error = SqliteFile::fileError(m_state.db, rc))
        throw *error;
    static const QLatin1String missingTable("no such table: ");
    if (message.startsWith(missingTable)) {
        const QString table = message.mid(missingTable.size()).trimmed();
        if (m_catalog.find(table) || table.startsWith(QLatin1String("STANDIN$")))
            throw SqliteFile::fixedStatementError(m_state.db, rc);
    }
    // SQLite's own limits, met by statements the server takes, fail as the server fails for the
    // same condition.
    struct Limit {
        const char* sqliteText;
        int code;
        const char* text;
    };
    static const Limit limits[] = {
        {"parser stack overflow", 3095, "expression level is too deep"},
        {"Expression tree is too large", 3095, "expression level is too deep"},
        {"too many terms in compound SELECT", 3095, "expression level is too deep"},
        {"too many FROM clause terms", 3095, "expression level is too deep"},
        {"too many arguments on function", 939, "too many arguments for function"},
        {"too many columns", 1792, "maximum number of columns in a table or view is 1000"},
        {"string or blob too big", 1489, "result of string concatenation is too long"},
    };
    for (const Limit& limit : limits)
        if (message.contains(QLatin1String(limit.sqliteText)))
            throw DatabaseError(limit.code, QString::fromLatin1(limit.text));
    throw DatabaseError(600, QStringLiteral("internal error code, arguments: [%1]").arg(message));
}

void ServerSession::applySettings()
{
    if (!m_settings
        && sqlite3_prepare_v3(m_state.db, "SELECT NAME, VALUE FROM \"STANDIN$SETTING\"", -1, SQLITE_PREPARE_PERSISTENT,
                              &m_settings, nullptr) != SQLITE_OK)
        fail(SQLITE_ERROR);
    QString pin, offset, countdown, code;
    int rc;
    while ((rc = sqlite3_step(m_settings)) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_settings, 0)));
        const QString value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_settings, 1)));
        if (name == u"CLOCK_PIN")
            pin = value;
        else if (name == u"CLOCK_OFFSET")
            offset = value;
        else if (name == u"FAIL_COUNTDOWN")
            countdown = value;
        else if (name == u"FAIL_CODE")
            code = value;
    }
    sqlite3_reset(m_settings);
    // A settings table that cannot be read would run the statement on the real clock, or without
    // the fault a test planted: the file's failure is the answer.
    if (rc != SQLITE_DONE)
        fail(rc);

    QDateTime now = QDateTime::currentDateTime();
    if (!pin.isEmpty())
        now = QDateTime::fromString(pin, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    else if (!offset.isEmpty())
        now = now.addSecs(offset.toLongLong());
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    m_state.statementClock = OracleFunctions::toDays(now);
    // The classification routine's remembered results stay valid while no row changed: neither
    // through this connection (its change count) nor through another one (the file's data version).
    const long long changes = sqlite3_total_changes64(m_state.db);
    unsigned version = 0;
    if (sqlite3_file_control(m_state.db, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        m_state.judgedAtChanges = -1;
    if (changes != m_state.judgedAtChanges || version != m_state.judgedAtVersion) {
        m_state.judgements.clear();
        m_state.destinationRanges.clear();
        m_state.judgedAtChanges = changes;
        m_state.judgedAtVersion = version;
    }

    if (!countdown.isEmpty()) {
        const int left = countdown.toInt() - 1;
        if (left <= 0) {
            sqlite3_exec(m_state.db, "DELETE FROM \"STANDIN$SETTING\" WHERE NAME IN ('FAIL_COUNTDOWN', 'FAIL_CODE')", nullptr,
                         nullptr, nullptr);
            const int failCode = code.isEmpty() ? 3113 : code.toInt();
            throw DatabaseError(failCode, failCode == 3113 ? QStringLiteral("end-of-file on communication channel")
                                                           : QStringLiteral("failure injected by the embedded server"));
        }
        const QByteArray sql = "UPDATE \"STANDIN$SETTING\" SET VALUE = '" + QByteArray::number(left) + "' WHERE NAME = 'FAIL_COUNTDOWN'";
        sqlite3_exec(m_state.db, sql.constData(), nullptr, nullptr, nullptr);
    }
}

void ServerSession::prepareAll(Prepared& p)
{
    for (const QString& sql : p.translation.sql) {
        sqlite3_stmt* st = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v3(m_state.db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
            for (sqlite3_stmt* s : p.statements)
                sqlite3_finalize(s);
            p.statements.clear();
            fail(SQLITE_ERROR);
        }
        p.statements.push_back(st);
    }
}

QHash<QString, std::shared_ptr<ServerSession::Prepared>>::iterator ServerSession::cache(const QString& statement, Translation translation)
{
    auto p = std::make_shared<Prepared>();
    p->translation = std::move(translation);
    prepareAll(*p);
    if (m_cache.size() >= kCacheLimit) {
        for (const auto& old : std::as_const(m_cache))
            for (sqlite3_stmt* st : old->statements)
                sqlite3_finalize(st);
        m_cache.clear();
    }
    return m_cache.insert(statement, p);
}

void ServerSession::bindAll(sqlite3_stmt* st, const Translation& t, const QList<Bind>& binds)
{
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    const int count = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= count; ++i) {
        const QString name = t.binds.value(i - 1);
        const Bind* found = nullptr;
        for (const Bind& b : binds) {
            if (b.name.compare(name, Qt::CaseInsensitive) == 0) {
                found = &b;
                break;
            }
        }
        if (!found)
            throw DatabaseError(1008, QStringLiteral("not all variables bound"));
        const QVariant& v = found->value;
        if (v.isNull() || !v.isValid()) {
            sqlite3_bind_null(st, i);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(st, i, v.toDouble());
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
        case QMetaType::Bool:
            sqlite3_bind_int64(st, i, v.toLongLong());
            break;
        case QMetaType::QDate:
            if (v.toDate().isValid())
                sqlite3_bind_double(st, i, OracleFunctions::toDays(QDateTime(v.toDate(), QTime(0, 0))));
            else
                sqlite3_bind_null(st, i);
            break;
        case QMetaType::QDateTime:
            if (v.toDateTime().isValid())
                sqlite3_bind_double(st, i, OracleFunctions::toDays(v.toDateTime()));
            else
                sqlite3_bind_null(st, i);
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            if (bytes.isEmpty())
                sqlite3_bind_null(st, i);
            else
                sqlite3_bind_blob(st, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Text; the server has no empty string, so '' binds as NULL.
            const QString text = v.toString();
            if (text.isEmpty()) {
                sqlite3_bind_null(st, i);
            } else {
                const QByteArray utf8 = text.toUtf8();
                sqlite3_bind_text(st, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            }
            break;
        }
        }
    }
}

void ServerSession::step(sqlite3_stmt* st, Result* result, const Translation& t)
{
    const int columns = result ? int(t.columns.size()) : 0;
    std::vector<SqlType::Kind> kinds(columns);
    for (int c = 0; c < columns; ++c)
        kinds[c] = t.columns[c].type.kind;
    // A report's columns repeat their texts row after row (chamber, side, status): a text equal to
    // the one above it shares that one's string instead of being converted again.
    std::vector<QString> above(columns);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (!result)
            continue;
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            const int type = sqlite3_column_type(st, c);
            if (type == SQLITE_NULL) {
                row.append(QVariant());
                continue;
            }
            SqlType::Kind kind = kinds[c];
            if (kind == SqlType::Kind::Unknown)
                kind = type == SQLITE_TEXT ? SqlType::Kind::Text : type == SQLITE_BLOB && !wideNumber(st, c) ? SqlType::Kind::Blob : SqlType::Kind::Number;
            switch (kind) {
            case SqlType::Kind::Number:
                if (type == SQLITE_TEXT) {
                    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
                    row.append(NumberText::parse(text, m_state.decimal).value_or(text.toDouble()));
                } else if (type == SQLITE_INTEGER) {
                    // Whole numbers past what a double holds exactly (2^53) stay whole.
                    const sqlite3_int64 whole = sqlite3_column_int64(st, c);
                    constexpr sqlite3_int64 exact = sqlite3_int64(1) << 53;
                    if (whole > -exact && whole < exact)
                        row.append(double(whole));
                    else
                        row.append(qlonglong(whole));
                } else if (const auto wide = wideNumber(st, c)) {
                    // A number no double holds: its digits, as the Oracle driver hands numbers over.
                    row.append(QString::fromStdString(wide->toString()));
                } else {
                    row.append(sqlite3_column_double(st, c));
                }
                break;
            case SqlType::Kind::Date: {
                QDateTime at = OracleFunctions::fromDays(sqlite3_column_double(st, c));
                if (!at.isValid()) {
                    sqlite3_reset(st);
                    throw DatabaseError(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
                }
                row.append(std::move(at));
                break;
            }
            case SqlType::Kind::Blob:
                row.append(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c)));
                break;
            default:
                if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                    row.append(NumberText::toText(sqlite3_column_double(st, c), m_state.decimal));
                } else {
                    const char* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    const int bytes = sqlite3_column_bytes(st, c);
                    if (above[c].isEmpty() || !QAnyStringView::equal(QUtf8StringView(utf8, bytes), above[c]))
                        above[c] = QString::fromUtf8(utf8, bytes);
                    row.append(above[c]);
                }
                break;
            }
        }
        result->rows.append(row);
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(st);
        fail(rc);
    }
    sqlite3_reset(st);
}

void ServerSession::setRole(const Translation& t)
{
    if (t.role != u"ZUNTA_USER")
        throw DatabaseError(1924, QStringLiteral("role '%1' not granted or does not exist").arg(t.role));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(m_state.db,
                       "SELECT r.SALT, r.HASH, r.ITERATIONS FROM \"STANDIN$ROLE\" r JOIN \"STANDIN$ROLE_GRANT\" g"
                       " ON g.ROLE_NAME = r.NAME WHERE r.NAME = ?1 AND g.USER_NAME = ?2",
                       -1, &st, nullptr);
    if (!st)
        fail(SQLITE_ERROR);
    const QByteArray role = t.role.toUtf8(), user = m_state.user.toUtf8();
    sqlite3_bind_text(st, 1, role.constData(), int(role.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, user.constData(), int(user.size()), SQLITE_TRANSIENT);
    // Only a search that ran to its end without the grant means "not granted": a damaged role
    // table must not read as a missing grant.
    if (const int rc = sqlite3_step(st); rc != SQLITE_ROW) {
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw SqliteFile::fixedStatementError(m_state.db, rc);
        throw DatabaseError(1924, QStringLiteral("role '%1' not granted or does not exist").arg(t.role));
    }
    const StoredHash stored = PasswordHash::fromRow(st, 0);
    sqlite3_finalize(st);
    if (!t.roleHasPassword || !PasswordHash::verify(t.rolePassword, stored)) {
        // A failed SET ROLE leaves no role enabled, as on the server.
        m_state.roleEnabled = false;
        throw DatabaseError(1979, QStringLiteral("missing or invalid password for role '%1'").arg(t.role));
    }
    // A hash of a database made before Argon2id is replaced now that the password is known.
    if (PasswordHash::needsRehash(stored)) {
        try {
            PasswordHash::replace(m_state.db, "STANDIN$ROLE", t.role, t.rolePassword);
        } catch (const Error&) {
            // A file that cannot be written (read-only, busy) keeps the old hash until a later logon;
            // the password was right, so the role is enabled.
        }
    }
    m_state.roleEnabled = true;
}

Result ServerSession::execute(const QString& statement, const QList<Bind>& binds)
{
    applySettings();
    Result result;
    // The translation depends on the types of the bound values, so they are part of its key.
    QHash<QString, SqlType::Kind> bindKinds;
    QString key = statement;
    if (!binds.isEmpty()) {
        key += QChar(0x1F);
        for (const Bind& b : binds) {
            const SqlType::Kind kind = kindOf(b.value);
            const QString name = b.name.toUpper();
            bindKinds.insert(name, kind);
            key += name + u'=' + QChar(u'0' + int(kind)) + u';';
        }
    }
    // The statement as sent, secrets masked: a SET ROLE carries the role's password.
    qCInfo(lcStandinSql).noquote() << "statement:" << maskSecrets(statement);
    auto cached = m_cache.find(key);
    const bool kept = cached != m_cache.end();
    if (!kept) {
        Translator translator(m_catalog, m_state.user);
        Translation translation = translator.translate(statement, bindKinds);
        // SET ROLE carries a password: it is run at once and neither its text nor its
        // translation is kept.
        if (translation.kind == Translation::Kind::SetRole) {
            setRole(translation);
            return result;
        }
        cached = cache(key, std::move(translation));
    }
    Prepared& p = **cached;
    const Translation& t = p.translation;
    if (lcStandinSql().isInfoEnabled()) {
        for (const QString& sql : t.sql)
            qCInfo(lcStandinSql).noquote() << "  as SQLite:" << maskSecrets(sql);
        if (t.semiJoinRewrite)
            qCInfo(lcStandinSql) << "  semi-join rewrite taken";
        if (kept)
            qCInfo(lcStandinSql) << "  translation kept from an earlier run";
    }
    if (!m_state.roleEnabled) {
        switch (t.gateKind) {
        case Translation::GateKind::None:
            break;
        case Translation::GateKind::Table:
            throw DatabaseError(942, QStringLiteral("table or view does not exist"));
        case Translation::GateKind::Function: {
            QStringList parts = t.gatedObject.split(u'.');
            for (QString& part : parts)
                part = u'"' + part + u'"';
            throw DatabaseError(904, QStringLiteral("%1: invalid identifier").arg(parts.join(u'.')));
        }
        case Translation::GateKind::Procedure:
            throw DatabaseError(6550, QStringLiteral("line 1, column 7:\nPLS-00201: identifier '%1' must be declared").arg(t.gatedObject));
        }
    }
    switch (t.kind) {
    case Translation::Kind::Query: {
        sqlite3_stmt* st = p.statements.front();
        bindAll(st, t, binds);
        step(st, &result, t);
        for (int c = 0; c < t.columns.size(); ++c) {
            Column column;
            column.name = t.columns[c].name;
            const SqlType& type = t.columns[c].type;
            switch (type.kind) {
            case SqlType::Kind::Number:
                column.kind = ColumnKind::Number;
                column.precision = type.precision;
                column.scale = type.scale;
                break;
            case SqlType::Kind::Text:
                column.kind = ColumnKind::Text;
                column.size = type.size;
                break;
            case SqlType::Kind::Date:
                column.kind = ColumnKind::Date;
                break;
            case SqlType::Kind::Blob:
                column.kind = ColumnKind::Blob;
                break;
            case SqlType::Kind::Unknown: {
                // Typed by what the column holds.
                column.kind = ColumnKind::Text;
                for (const QVariantList& row : std::as_const(result.rows)) {
                    const QVariant& v = row[c];
                    if (v.isNull())
                        continue;
                    column.kind = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ? ColumnKind::Number
                                  : v.typeId() == QMetaType::QByteArray ? ColumnKind::Blob : ColumnKind::Text;
                    break;
                }
                break;
            }
            }
            result.columns.append(column);
        }
        break;
    }
    case Translation::Kind::Dml: {
        sqlite3_stmt* st = p.statements.front();
        bindAll(st, t, binds);
        step(st, nullptr, t);
        result.rowsAffected = sqlite3_changes64(m_state.db);
        break;
    }
    case Translation::Kind::Block:
        for (sqlite3_stmt* st : p.statements) {
            bindAll(st, t, binds);
            step(st, nullptr, t);
        }
        break;
    case Translation::Kind::Commit:
        break;  // every statement is committed as it runs
    case Translation::Kind::Rollback:
        throw DatabaseError(900, QStringLiteral("invalid SQL statement: ROLLBACK is not supported by the embedded server "
                                                "(each statement is committed as it runs)"));
    case Translation::Kind::SetRole:
        setRole(t);
        break;
    }
    return result;
}

} // namespace phmap::standin
