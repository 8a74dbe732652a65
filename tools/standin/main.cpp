// phmap-standin: creates and fills embedded server databases, adds users, and runs any statement
// of the server's dialect through a full session, printing the rows as tab-separated text.
#include "platform/base/error.h"
#include "platform/standin/database.h"
#include "platform/standin/demo_data.h"
#include "platform/standin/number_text.h"
#include "platform/standin/session.h"
#include "session/role_password_setting.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <new>

using namespace phmap;
using namespace phmap::standin;

namespace {

// The commands, each with its options; --help lists them, COMMAND --help shows one of them.
const char* const kDescription = R"(Makes and queries embedded server databases: SQLite files that answer the module's Oracle
statements, with users, passwords and the role ZUNTA_USER.

Commands (phmap-standin COMMAND --help shows one with its options):

  create FILE --role-password PW [--demo] [--seed N] [--half-carcasses N] [--date YYYY-MM-DD]
      Creates a database file (never overwrites one) with every table of the schema and the role
      ZUNTA_USER protected by PW. With --demo it is filled with a generated slaughter day (seed 1
      and 2000 half carcasses unless given; --half-carcasses 10000 is a large plant's day in about
      30 chambers; the day is today unless --date is given) and gets demo users: ZUNTA (password
      ZUNTA, companies 1 and 2), OPERADOR (password OPERADOR, company 2) and VISITANTE (password
      VISITANTE, no company). These are demo accounts on a demo file, not secrets. The role
      password is never stored in clear and never printed.

  user FILE NAME PASSWORD [--companies 1,2,...]
      Adds a user with the role ZUNTA_USER and the given companies granted.

  sql FILE --user U --password P [--role-password PW] [--company N] [--bind NAME=TYPE:VALUE ...] STATEMENT
      Logs on, enables the role and runs BEGIN ZUNTA.SET_NLS_PARAMETERS; END; when a role password
      is given, selects the company when given, runs STATEMENT and prints a header line of the
      column names, then one line per row, tab-separated: NULL is an empty field, numbers plain
      decimal with a full stop, dates YYYY-MM-DD HH:MM:SS. A bound value is float:V, int:V,
      date:YYYY-MM-DD or text:V. Errors go to stderr, exit code 1.

  clock FILE (--pin "YYYY-MM-DD HH:MM:SS" | --offset SECONDS | --release)
      Pins or moves the server clock (SYSDATE) for tests and demos.

  fail FILE N [--code C]
      Makes the N-th statement run on FILE from now on fail with ORA-C (default 3113).)";

// main() adds this after the option list of the general help; a command's own help gets no notes.
// The rules told here are kept by secret(), isUnquotedName(), parse() and
// RolePasswordSetting::isWellFormed(), so the text has to change with them.
const char* const kNotes = R"(
Any password given as - is read from a line of standard input instead (for sql: the user's
password first, then the role password), which keeps it out of the process list. A STATEMENT
that starts with - (a comment line) goes after --. Role passwords are upper-case letters A-Z and
digits, as the module accepts them; user names are unquoted Oracle names (a letter, then
letters, digits, _, $ or #, at most 30). An option that takes a value is given once, except
--bind.
Exit status: 0 done, 1 the work failed, 2 wrong arguments.
)";

// Ends the process with status 2 through std::exit, not by throwing, so main()'s handlers do not
// see it. Callers rely on it not returning: they go on to use positional[0] or a converted value
// with no return of their own.
[[noreturn]] void usage(const QString& problem)
{
    QTextStream err(stderr);
    err << "phmap-standin: " << problem << "\nrun phmap-standin --help for the commands and their options\n";
    // std::exit does not destroy local objects, so the stream's buffer would be lost without this
    // flush.
    err.flush();
    std::exit(2);
}

// QCommandLineParser's help with our first line: it names the program from QCoreApplication and
// knows nothing of commands.
QString helpText(const QCommandLineParser& parser, const QString& usageLine, const QString& notes)
{
    QString text = parser.helpText();
    // replace() reads a backslash and a digit in the new text as a capture group, so usageLine
    // must hold none. Only the first line can match: ^ is tied to the start of the text, as the
    // multiline option is off.
    text.replace(QRegularExpression(QStringLiteral("^Usage: [^\n]*")), QStringLiteral("Usage: ") + usageLine);
    return text + notes;
}

// parse() stores options and flags alike under their names with the leading "--", so a lookup has
// to be written "--seed", not "seed". An option that was not given reads as an empty string; code
// that has to tell the two apart asks contains().
struct Arguments {
    QStringList positional;
    QMultiMap<QString, QString> options;  // values() lists the last given first
    QStringList flags;
};

/// One option of a command: `--name VALUE` when valueName is set, else a flag.
struct OptionSpec {
    const char* name;
    // nullptr makes the option a flag: it is then registered without a value and ends up in
    // Arguments::flags.
    const char* valueName;
    const char* description;
    bool repeatable = false;
};

// Each command's options through QCommandLineParser: "--" ends the options, so a statement that
// starts with "-" can follow it; an option it does not know, or one that takes a value given
// twice (which would silently keep one of them), is a usage error. --help shows the command.
Arguments parse(const QStringList& args, const char* synopsis, const char* description,
                const QList<OptionSpec>& specs)
{
    // This parser sees only what follows the command. Its parse() returns false on an error, where
    // process() would end the program itself with its own message and status.
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(description));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this command's help."));
    parser.addOption(help);
    for (const OptionSpec& spec : specs)
        parser.addOption(spec.valueName ? QCommandLineOption(QString::fromLatin1(spec.name), QString::fromUtf8(spec.description),
                                                             QString::fromLatin1(spec.valueName))
                                        : QCommandLineOption(QString::fromLatin1(spec.name), QString::fromUtf8(spec.description)));
    // QCommandLineParser skips the first word, the program's name.
    if (!parser.parse(QStringList{QStringLiteral("phmap-standin")} + args))
        usage(parser.errorText());
    if (parser.isSet(help)) {
        // The temporary stream is destroyed, and so flushed, at the end of this statement, before
        // std::exit.
        QTextStream(stdout) << helpText(parser, QStringLiteral("phmap-standin ") + QString::fromUtf8(synopsis), QString());
        std::exit(0);
    }
    Arguments a;
    a.positional = parser.positionalArguments();
    for (const OptionSpec& spec : specs) {
        const QString name = QString::fromLatin1(spec.name);
        if (!spec.valueName) {
            if (parser.isSet(name))
                a.flags << QStringLiteral("--") + name;
            continue;
        }
        // values() has the order of the command line, while the QMultiMap gives back the newest
        // first: "--bind a=int:1 --bind b=int:2" goes in as a, b and comes out as b, a. runSql()
        // turns that round again.
        const QStringList values = parser.values(name);
        if (values.size() > 1 && !spec.repeatable)
            usage(QStringLiteral("--%1 is given more than once").arg(name));
        for (const QString& value : values)
            a.options.insert(QStringLiteral("--") + name, value);
    }
    return a;
}

// The day exactly as YYYY-MM-DD: Qt's readers accept more (trailing text, other separators).
QDate exactDate(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    // The pattern fixes the number of digits, fromString() whether the day exists: "2026-02-30"
    // passes the first and fails the second. Either failure gives an invalid QDate, so callers
    // test isValid().
    return shape.match(text).hasMatch() ? QDate::fromString(text, QStringLiteral("yyyy-MM-dd")) : QDate();
}

// The name rule of unquoted Oracle identifiers, which is how the module's users are named: a
// letter of the database character set (national letters too, as in JOÃO), then letters, digits,
// _, $ or #, at most 30 bytes in that character set (UTF-8).
bool isUnquotedName(const QString& name)
{
    static const QRegularExpression rule(QStringLiteral("^\\p{L}[\\p{L}0-9_$#]*$"));
    // The limit counts UTF-8 bytes, not characters: JOÃO takes 5, and a name of 16 letters "Ã"
    // takes 32 and is refused.
    return rule.match(name).hasMatch() && name.toUtf8().size() <= 30;
}

QString userName(const QString& name)
{
    if (!isUnquotedName(name))
        usage(QStringLiteral("%1 is not a user name: a letter, then letters, digits, _, $ or #, at most 30 bytes").arg(name));
    return name;
}

// The dates the server's clock can show: SYSDATE is a date of years 1 to 9999.
bool isServerDate(const QDateTime& at)
{
    // Both ends are included. isValid() is asked first, so a text that gave no date-time is
    // refused here too.
    return at.isValid() && at >= QDateTime(QDate(1, 1, 1), QTime(0, 0)) && at <= QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
}

/// A password given as "-" is read from a line of standard input, so it stays out of the
/// process list and the shell history.
QString secret(const QString& value)
{
    // Anything but a lone "-" passes through, including the empty string of an option not given,
    // so such an option reads nothing from standard input.
    if (value != u"-")
        return value;
    // The stream is static because it reads ahead: a new one for a second password could find the
    // line already taken into the first one's buffer. At the end of input readLine() gives an
    // empty string.
    static QTextStream in(stdin);
    return in.readLine();
}

QList<double> companies(const QString& list)
{
    QList<double> out;
    // Empty parts are dropped, so "1,,2" gives 1 and 2, and an empty text gives no company at all,
    // which is what runUser() gets for a missing --companies.
    for (const QString& part : list.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = part.trimmed().toDouble(&ok);
        if (!ok)
            usage(QStringLiteral("%1 is not a company number").arg(part));
        out << v;
    }
    return out;
}

// Cuts NAME=TYPE:VALUE at the first "=" and the first ":" after it. For "day=date:2026-12-10" eq
// is 3 and colon is 8, so the name is "day", the type mid(4, 4) is "date" and the rest is the
// value. Later "=" or ":" belong to the value, as in "t=text:a:b=c".
Bind parseBind(const QString& written)
{
    const int eq = written.indexOf(u'=');
    const int colon = written.indexOf(u':', eq + 1);
    if (eq <= 0 || colon < 0)
        usage(QStringLiteral("--bind %1: expected NAME=TYPE:VALUE").arg(written));
    Bind b;
    b.name = written.left(eq);
    // A name may be written with the colon it has in the statement. The search for the type's
    // colon starts after "=", so ":n=int:5" still gives the type int and the name n.
    if (b.name.startsWith(u':'))
        b.name.remove(0, 1);
    const QString type = written.mid(eq + 1, colon - eq - 1);
    const QString value = written.mid(colon + 1);
    bool ok = true;
    if (type == u"float")
        b.value = value.toDouble(&ok);
    else if (type == u"int")
        b.value = value.toLongLong(&ok);
    else if (type == u"date") {
        const QDate d = exactDate(value);
        ok = d.isValid();
        b.value = d;
    } else if (type == u"text")
        b.value = value;
    else
        usage(QStringLiteral("--bind %1: type must be float, int, date or text").arg(written));
    if (!ok)
        usage(QStringLiteral("--bind %1: the value is not a %2").arg(written, type));
    return b;
}

QString cell(const QVariant& v)
{
    // NULL prints as nothing, so the field stays between its tabs and the later columns keep their
    // places.
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
        return NumberText::plain(v.toDouble());
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Raw bytes print as two upper-case hex digits each: the bytes 0A FF become "0AFF".
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray().toHex().toUpper());
    default:
        return v.toString();
    }
}

// The checks all come before Database::create(), so a usage error leaves no new file behind.
int runCreate(const QStringList& args)
{
    const Arguments a = parse(args, "create FILE --role-password PW [--demo] [--seed N] [--half-carcasses N] [--date YYYY-MM-DD]",
                              "Creates a database file (never overwrites one) with every table of the schema and the role\n"
                              "ZUNTA_USER protected by PW; with --demo, filled with a generated slaughter day and demo users\n"
                              "(ZUNTA, OPERADOR and VISITANTE, each with its name as password).",
                              {{"role-password", "PW", "The role's password: upper-case letters A-Z and digits; - reads it from standard input."},
                               {"demo", nullptr, "Fill the file with a generated slaughter day and the demo users."},
                               {"seed", "N", "Seed of the generated day (default 1)."},
                               {"half-carcasses", "N", "Half carcasses of the generated day (default 2000)."},
                               {"date", "YYYY-MM-DD", "Slaughter date of the generated day (default today)."}});
    if (a.positional.size() != 1)
        usage(QStringLiteral("create needs exactly one FILE"));
    // secret() comes before the tests, so a password read from standard input meets the same rules
    // as one from the command line.
    const QString rolePassword = secret(a.options.value(QStringLiteral("--role-password")));
    if (rolePassword.isEmpty())
        usage(QStringLiteral("create needs --role-password"));
    // A database whose role password the module's setting could never hold would never open.
    if (!RolePasswordSetting::isWellFormed(rolePassword))
        usage(QStringLiteral("--role-password takes upper-case letters A-Z and digits only"));
    const bool demo = a.flags.contains(QStringLiteral("--demo"));
    if (!demo && (a.options.contains(QStringLiteral("--seed")) || a.options.contains(QStringLiteral("--half-carcasses"))))
        usage(QStringLiteral("--seed and --half-carcasses go with --demo"));
    DemoOptions options;
    bool ok = true;
    if (a.options.contains(QStringLiteral("--seed")))
        options.seed = a.options.value(QStringLiteral("--seed")).toUInt(&ok);
    // One ok serves both numbers: without "ok &&" a good --half-carcasses would overwrite the
    // failure of a bad --seed.
    if (ok && a.options.contains(QStringLiteral("--half-carcasses"))) {
        options.halfCarcasses = a.options.value(QStringLiteral("--half-carcasses")).toInt(&ok);
        ok = ok && options.halfCarcasses > 0;
    }
    if (!ok)
        usage(QStringLiteral("--seed and --half-carcasses take positive whole numbers"));
    if (a.options.contains(QStringLiteral("--date"))) {
        options.slaughterDate = exactDate(a.options.value(QStringLiteral("--date")));
        if (!options.slaughterDate.isValid())
            usage(QStringLiteral("--date takes a day as YYYY-MM-DD"));
    }
    const QString file = a.positional[0];
    // Stands outside the try: when create() itself throws, for instance because the file is
    // already there, the handler must not delete that file.
    Database::create(file, rolePassword);
    if (demo) {
        try {
            DemoData::fill(file, options);
            Database::addUser(file, QStringLiteral("ZUNTA"), QStringLiteral("ZUNTA"), {1, 2});
            Database::addUser(file, QStringLiteral("OPERADOR"), QStringLiteral("OPERADOR"), {2});
            Database::addUser(file, QStringLiteral("VISITANTE"), QStringLiteral("VISITANTE"), {});
        } catch (...) {
            // A half-filled database is not left behind; the rethrown error is printed by main(),
            // which returns 1.
            QFile::remove(file);
            throw;
        }
    }
    return 0;
}

int runUser(const QStringList& args)
{
    const Arguments a = parse(args, "user FILE NAME PASSWORD [--companies 1,2,...]",
                              "Adds a user with the role ZUNTA_USER and the given companies granted; a PASSWORD of - is read\n"
                              "from standard input.",
                              {{"companies", "1,2,...", "Companies the user may work for (default none)."}});
    if (a.positional.size() != 3)
        usage(QStringLiteral("user needs FILE NAME PASSWORD"));
    Database::addUser(a.positional[0], userName(a.positional[1]), secret(a.positional[2]),
                      companies(a.options.value(QStringLiteral("--companies"))));
    return 0;
}

// Works in a fixed order: arguments, passwords, logon, role and settings, company, then the
// statement, all in one session. An exception from any step goes up to main(), which prints it and
// returns 1.
int runSql(const QStringList& args)
{
    const Arguments a = parse(args, "sql FILE --user U --password P [--role-password PW] [--company N] [--bind NAME=TYPE:VALUE ...] STATEMENT",
                              "Runs STATEMENT in a session of user U and prints a header line of the column names, then one\n"
                              "line per row, tab-separated: NULL is an empty field, numbers plain decimal with a full stop,\n"
                              "dates YYYY-MM-DD HH:MM:SS. A STATEMENT that starts with - goes after --.",
                              {{"user", "U", "The user to log on as."},
                               {"password", "P", "The user's password; - reads it from standard input."},
                               {"role-password", "PW", "Enable the role ZUNTA_USER and the session's settings; - reads it from standard input."},
                               {"company", "N", "Select this company before the statement."},
                               {"bind", "NAME=TYPE:VALUE", "A bound value: float:V, int:V, date:YYYY-MM-DD or text:V; may be repeated.", true}});
    if (a.positional.size() != 2)
        usage(QStringLiteral("sql needs FILE and one STATEMENT"));
    if (!a.options.contains(QStringLiteral("--user")) || !a.options.contains(QStringLiteral("--password")))
        usage(QStringLiteral("sql needs --user and --password"));
    // Called for its check alone; a bad name ends the program before a password is read.
    userName(a.options.value(QStringLiteral("--user")));
    QList<Bind> binds;
    const QStringList bindOptions = a.options.values(QStringLiteral("--bind"));
    for (auto it = bindOptions.crbegin(); it != bindOptions.crend(); ++it)  // values() lists the last first
        binds << parseBind(*it);
    // The user's password has to be read before the role's, since both may be "-" and then take
    // successive lines of standard input.
    const QString password = secret(a.options.value(QStringLiteral("--password")));
    const QString rolePassword = secret(a.options.value(QStringLiteral("--role-password")));
    auto session = Session::open(a.positional[0], a.options.value(QStringLiteral("--user")), password);
    // Role and settings come first so that the company call and the statement below already run
    // with them.
    if (a.options.contains(QStringLiteral("--role-password"))) {
        session->execute(QStringLiteral("SET ROLE ZUNTA_USER IDENTIFIED BY ") + rolePassword, {});
        session->execute(QStringLiteral("BEGIN ZUNTA.SET_NLS_PARAMETERS; END;"), {});
    }
    if (a.options.contains(QStringLiteral("--company"))) {
        bool ok = false;
        const double company = a.options.value(QStringLiteral("--company")).toDouble(&ok);
        if (!ok)
            usage(QStringLiteral("--company takes a number"));
        session->execute(QStringLiteral("BEGIN ZUNTA.PKG_ZUNTA.SET_EMPRESA(:empresa); END;"), {{QStringLiteral("empresa"), company}});
    }
    const Result result = session->execute(a.positional[1], binds);
    QTextStream out(stdout);
    // The columns tell a query from other statements: a query that finds no rows still prints its
    // header, while a result without columns prints the count of rows affected.
    if (!result.columns.isEmpty()) {
        QStringList header;
        for (const Column& c : result.columns)
            header << c.name;
        out << header.join(u'\t') << '\n';
        for (const QVariantList& row : result.rows) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << cell(v);
            out << cells.join(u'\t') << '\n';
        }
    } else {
        out << result.rowsAffected << " row(s) affected\n";
    }
    return 0;
}

int runClock(const QStringList& args)
{
    const Arguments a = parse(args, "clock FILE (--pin \"YYYY-MM-DD HH:MM:SS\" | --offset SECONDS | --release)",
                              "Pins or moves the server clock (SYSDATE) for tests and demos.",
                              {{"pin", "YYYY-MM-DD HH:MM:SS", "Stop the clock at this moment."},
                               {"offset", "SECONDS", "Run the clock this many seconds ahead (negative: behind) of the machine's."},
                               {"release", nullptr, "Run the clock with the machine's again."}});
    if (a.positional.size() != 1)
        usage(QStringLiteral("clock needs exactly one FILE"));
    if (a.options.contains(QStringLiteral("--pin"))) {
        static const QRegularExpression shape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$"));
        const QString text = a.options.value(QStringLiteral("--pin"));
        // The pattern asks for leading zeros, so "2026-1-5 7:00:00" is refused. A day that does
        // not exist leaves the value invalid, and isServerDate() turns it down with the same
        // message.
        const QDateTime at = shape.match(text).hasMatch()
                                 ? QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QDateTime();
        if (!isServerDate(at))
            usage(QStringLiteral("--pin takes \"YYYY-MM-DD HH:MM:SS\""));
        Database::pinClock(a.positional[0], at);
    } else if (a.options.contains(QStringLiteral("--offset"))) {
        bool ok = false;
        // Takes a minus sign for a clock that runs behind, but no fraction. The coarse limit below
        // is 10000 * 366 * 86400 = 316,224,000,000 seconds, too large for a 32-bit int, hence the
        // qint64; the exact test then adds the offset to the present moment.
        const qint64 seconds = a.options.value(QStringLiteral("--offset")).toLongLong(&ok);
        if (!ok)
            usage(QStringLiteral("--offset takes whole seconds"));
        // Past the server's dates SYSDATE would read as the day zero of the date-time value.
        if (std::abs(seconds) > qint64(10000) * 366 * 86400
            || !isServerDate(QDateTime::currentDateTime().addSecs(seconds)))
            usage(QStringLiteral("--offset moves the clock past the dates the server can hold (years 1 to 9999)"));
        Database::offsetClock(a.positional[0], seconds);
    } else if (a.flags.contains(QStringLiteral("--release"))) {
        Database::releaseClock(a.positional[0]);
    } else {
        usage(QStringLiteral("clock needs --pin, --offset or --release"));
    }
    return 0;
}

int runFail(const QStringList& args)
{
    const Arguments a = parse(args, "fail FILE N [--code C]",
                              "Makes the N-th statement run on FILE from now on fail with ORA-C.",
                              {{"code", "C", "The error's number (default 3113)."}});
    bool ok = a.positional.size() == 2;
    // positional[1] is read only when both arguments are there. Text that is no number gives ok
    // false, and "0" fails the n < 1 test, as statements are counted from 1.
    const int n = ok ? a.positional[1].toInt(&ok) : 0;
    if (!ok || n < 1)
        usage(QStringLiteral("fail needs FILE and a statement number from 1"));
    // ok is still true here, so it stays true when the default is taken and tells only about
    // --code.
    const int code = a.options.contains(QStringLiteral("--code")) ? a.options.value(QStringLiteral("--code")).toInt(&ok) : 3113;
    if (!ok)
        usage(QStringLiteral("--code takes a number"));
    Database::failStatement(a.positional[0], n, code);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("phmap-standin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PHMAP_VERSION));
    // The command and what follows it are the command's to read.
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    // Options end at the command word: in "sql FILE --user U" all of it comes back as positional
    // and goes to the command's own parser, even a later --help or "--". Without this mode --user
    // would be an unknown option here.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Shows the version."));
    parser.addOptions({help, version});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("create, user, sql, clock or fail."),
                                 QStringLiteral("COMMAND [ARGUMENTS...]"));
    if (!parser.parse(app.arguments()))
        usage(parser.errorText());
    // Set only when --help stands before a command; "create --help" is answered by parse() in the
    // command.
    if (parser.isSet(help)) {
        QTextStream(stdout) << helpText(parser, QStringLiteral("phmap-standin COMMAND [ARGUMENTS...]"), QString::fromUtf8(kNotes));
        return 0;
    }
    if (parser.isSet(version)) {
        QTextStream(stdout) << "phmap-standin " << PHMAP_VERSION << '\n';
        return 0;
    }
    QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        usage(QStringLiteral("a command is needed"));
    // Takes the command off the list, so the run functions get just their own arguments; the check
    // above keeps takeFirst() from an empty list.
    const QString command = args.takeFirst();
    try {
        if (command == u"create")
            return runCreate(args);
        if (command == u"user")
            return runUser(args);
        if (command == u"sql")
            return runSql(args);
        if (command == u"clock")
            return runClock(args);
        if (command == u"fail")
            return runFail(args);
        // Does not return, so no path leaves the try without a status.
        usage(QStringLiteral("unknown command %1").arg(command));
    } catch (const std::bad_alloc&) {
        // what() is only "std::bad_alloc".
        QTextStream(stderr) << "out of memory\n";
        return 1;
    } catch (const std::exception& e) {
        QTextStream err(stderr);
        err << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
}
