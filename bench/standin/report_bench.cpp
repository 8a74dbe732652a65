// Runs every statement of one pH map report, as the module issues them, against a generated
// slaughter day (10000 half carcasses unless --half-carcasses says otherwise) and prints
// statements per second, the translator's share of the time and the median processor time of
// --runs warm runs (5 unless told). Prints figures only.
#include "platform/standin/catalog.h"
#include "platform/standin/database.h"
#include "platform/standin/demo_data.h"
#include "platform/standin/oracle_functions.h"
#include "platform/standin/session.h"
#include "platform/standin/session_state.h"
#include "platform/standin/sqlite_file.h"
#include "platform/standin/translator.h"
#include "tests/platform/standin/module_statements.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>
#include <vector>

using namespace phmap::standin;

namespace {

// The figures of one pass over a report's statements. Cold and warm passes use the same struct, so
// they can be compared and sorted.
struct Run {
    int statements = 0;
    qint64 nanoseconds = 0;
    double cpuSeconds = 0;  ///< this process's processor time: the figure that holds on a busy machine
    QMap<QString, qint64> byStatement;  ///< processor nanoseconds per statement kind
};

// Runs the report's statements in order, feeding rows of earlier results into the binds of later
// ones. The session must already have its role, NLS settings and company set, which main does. Six
// statements run once and four for each chamber opening, so 30 openings make 126.
Run runReport(Session& session, double destination, int situation)
{
    namespace s = statements;
    Run run;
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpuStart = std::clock();
    // Every statement of the pass goes through here, so the count and the processor time per kind
    // cover the same calls.
    auto exec = [&](const QString& sql, const QList<Bind>& binds) {
        ++run.statements;
        const std::clock_t before = std::clock();
        Result r = session.execute(sql, binds);
        // Converts clock ticks to nanoseconds: with 1000000 ticks a second the factor is 1000, so
        // 250 ticks are 250000 ns. The key is the statement's first line cut to 40 characters, so
        // repeated runs of a statement add up under one entry.
        run.byStatement[sql.section(u'\n', 0, 0).left(40)] += qint64(std::clock() - before) * (1000000000 / CLOCKS_PER_SEC);
        return r;
    };
    const Result lines = exec(s::kProductionLines, {});
    // Column 1 of the first production line is bound as the company code, and column 0 is the line
    // id used below. value(0) yields an empty value when there is no row, where an index would be
    // out of range.
    exec(s::kEmissionDate, {{QStringLiteral("CODIGO_EMPRESA"), lines.rows.value(0).value(1)}});
    exec(s::kDestinations, {});
    exec(s::kServerClock, {});
    const Result master = exec(s::kChamberOpenings, {{QStringLiteral("ID_LINHA_PRODUCAO"), lines.rows.value(0).value(0)},
                                                      {QStringLiteral("DATA_ABATE"), QDate(2025, 3, 3)},
                                                      {QStringLiteral("SITUACAO"), situation},
                                                      {QStringLiteral("ID_DESTINO_ABATE"), destination}});
    exec(s::kCompanyLogo, {});
    for (const QVariantList& row : master.rows) {
        // Taken by position, not by name: a change to the column order of kChamberOpenings has to
        // be followed here.
        const QVariant opening = row[0], chamber = row[2];
        const QList<Bind> four = {{QStringLiteral("ID_DESTINO_ABATE"), destination},
                                  {QStringLiteral("Id_Historico_Abertura_Camara"), opening},
                                  {QStringLiteral("id_camara"), chamber},
                                  {QStringLiteral("SITUACAO"), situation}};
        exec(s::kLots, four);
        exec(s::kItems, four);
        // Totals takes no SITUACAO, and mid(0, 3) drops it because it is the last bind in the
        // list.
        exec(s::kTotals, four.mid(0, 3));
        exec(s::kLegend, {{QStringLiteral("ID_CAMARA"), chamber}, {QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"), opening}});
    }
    run.nanoseconds = timer.nsecsElapsed();
    run.cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int halfCarcasses = 10000;
    const QStringList args = app.arguments();
    const int at = int(args.indexOf(QStringLiteral("--half-carcasses")));
    if (at > 0 && at + 1 < args.size())
        halfCarcasses = args[at + 1].toInt();
    int runs = 5;
    const int runsAt = int(args.indexOf(QStringLiteral("--runs")));
    // At least one warm run is kept even for 0, a negative number or text that is not a number.
    // The median, front() and back() taken later need a vector that is not empty.
    if (runsAt > 0 && runsAt + 1 < args.size())
        runs = std::max(1, args[runsAt + 1].toInt());
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    // A throw-away database: its role password is generated here and never leaves the process.
    const QString rolePassword = QString::number(QDateTime::currentMSecsSinceEpoch(), 36).toUpper();
    Database::create(path, rolePassword);
    DemoOptions options;
    options.seed = 7;
    options.halfCarcasses = halfCarcasses;
    // Has to be the date that runReport binds as DATA_ABATE, or the master query would find no
    // openings and the dependent statements would not run.
    options.slaughterDate = QDate(2025, 3, 3);
    DemoData::fill(path, options);
    Database::addUser(path, QStringLiteral("BENCH"), QStringLiteral("bench"), {1, 2});

    // The translator alone, on every distinct statement text of a report (what the cache saves).
    namespace s = statements;
    // Each text is listed once however many openings there are, since the session keeps its
    // translations and a repeated statement is not translated again.
    const QStringList texts = {s::kProductionLines, s::kEmissionDate, s::kDestinations, s::kServerClock, s::kChamberOpenings,
                               s::kCompanyLogo, s::kLots, s::kItems, s::kTotals, s::kLegend};
    qint64 translateNs = 0;
    {
        auto file = SqliteFile::open(path, SqliteFile::Mode::Existing);
        Catalog catalog;
        catalog.load(file->handle());
        QElapsedTimer t;
        // Started after the catalog is loaded, so just the translation is timed. The figure is
        // read before the optional plan output, which translates the texts a second time.
        t.start();
        for (const QString& text : texts)
            Translator(catalog, QStringLiteral("BENCH")).translate(text);
        translateNs = t.nsecsElapsed();
        if (args.contains(QStringLiteral("--plan"))) {
            // The SQLite text and query plan of each statement, for tuning the translation.
            SessionState state;
            state.db = file->handle();
            // SQLite refuses to prepare a statement that calls a function it does not know, so the
            // functions are installed before the translated texts are prepared, even though they
            // are just explained here.
            OracleFunctions::install(file->handle(), &state);
            for (const QString& text : texts) {
                const Translation tr = Translator(catalog, QStringLiteral("BENCH")).translate(text);
                for (const QString& sql : tr.sql) {
                    out << "\n-- " << text.section(u'\n', 0, 0) << "\n" << sql << "\n";
                    // Stays null when prepare fails. The loop below then prints no plan lines, and
                    // sqlite3_finalize accepts a null pointer.
                    sqlite3_stmt* st = nullptr;
                    sqlite3_prepare_v2(file->handle(), ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &st, nullptr);
                    while (st && sqlite3_step(st) == SQLITE_ROW)
                        out << "   " << sqlite3_column_int(st, 0) << "/" << sqlite3_column_int(st, 1) << " "
                            << reinterpret_cast<const char*>(sqlite3_column_text(st, 3)) << "\n";
                    sqlite3_finalize(st);
                }
            }
            // Releases what the state holds while the database handle it belongs to is still open.
            // Both end with this part of the code.
            OracleFunctions::releaseStatements(&state);
        }
    }

    // Three filter settings of the same report: the label is for the output, and the other two
    // become the ID_DESTINO_ABATE and SITUACAO binds.
    for (const auto& [label, destination, situation] :
         {std::tuple{"origin, all situations", 0.0, 2}, std::tuple{"destination 1, all situations", 1.0, 2},
          std::tuple{"destination 1, not conforming", 1.0, 1}}) {
        // A new session for each setting, so its first run really is a cold one and gains nothing
        // from translations kept by the setting before.
        auto session = Session::open(path, QStringLiteral("BENCH"), QStringLiteral("bench"));
        session->execute(s::kSetRolePrefix + rolePassword, {});
        session->execute(s::kSetNls, {});
        session->execute(s::kSetCompany, {{QStringLiteral("empresa"), 1.0}});
        const Run cold = runReport(*session, destination, situation);
        // Warm runs: the translations are kept, so these are what a user's second report costs.
        std::vector<Run> warm;
        for (int i = 0; i < runs; ++i)
            warm.push_back(runReport(*session, destination, situation));
        // Sorted by processor time, so front() and back() are the fastest and slowest runs and the
        // middle one is the median. With 5 runs that is index 2, and with 4 it is also index 2,
        // the higher of the middle two. The warm wall time printed belongs to this same run and is
        // not a median of its own.
        std::sort(warm.begin(), warm.end(), [](const Run& a, const Run& b) { return a.cpuSeconds < b.cpuSeconds; });
        const Run& median = warm[warm.size() / 2];
        // Each arg() fills the lowest-numbered place left, not the next one in the text. The cold
        // run's processor time goes to %14 and so has to be the last argument, although it is
        // printed near the start. The translator's share sets its separately measured time against
        // the cold run's wall time: 5 ms against 200 ms is 2.5 %.
        out << QStringLiteral("%1 half carcasses, %2: %3 statements; first run %4 ms wall, %14 ms processor (%5 statements/s, "
                              "translator %6 ms = %7 %), warm runs %8 ms wall (%9 statements/s); processor time median of "
                              "%10 warm runs %11 ms (%12 to %13)\n")
                   .arg(halfCarcasses)
                   .arg(QLatin1String(label))
                   .arg(cold.statements)
                   .arg(cold.nanoseconds / 1e6, 0, 'f', 1)
                   .arg(cold.statements / (cold.nanoseconds / 1e9), 0, 'f', 0)
                   .arg(translateNs / 1e6, 0, 'f', 2)
                   .arg(100.0 * translateNs / cold.nanoseconds, 0, 'f', 1)
                   .arg(median.nanoseconds / 1e6, 0, 'f', 1)
                   .arg(median.statements / (median.nanoseconds / 1e9), 0, 'f', 0)
                   .arg(runs)
                   .arg(median.cpuSeconds * 1000, 0, 'f', 1)
                   .arg(warm.front().cpuSeconds * 1000, 0, 'f', 1)
                   .arg(warm.back().cpuSeconds * 1000, 0, 'f', 1)
                   .arg(cold.cpuSeconds * 1000, 0, 'f', 1);
        // Breaks down the median run by statement. The map is ordered by key, so the lines come
        // out in the order of the statement text and not by cost.
        for (auto it = median.byStatement.cbegin(); it != median.byStatement.cend(); ++it)
            out << QStringLiteral("    %1 ms processor  %2\n").arg(it.value() / 1e6, 8, 'f', 1).arg(it.key());
        // Shows the figures of a finished setting before the next one starts.
        out.flush();
    }
    return 0;
}
