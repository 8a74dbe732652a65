// What the data layer adds to the server's time: runs the dependent statements of one pH map
// report (lots, items, totals, legend for every chamber opening) on a generated slaughter day,
// once straight on the embedded server's session and once through Query + ClientDataset (bind
// scanning, type mapping, the copy into the client dataset, the statement trace with no file).
// Prints figures only.
#include "platform/data/query.h"
#include "platform/data/statement_trace.h"
#include "platform/standin/database.h"
#include "platform/standin/demo_data.h"
#include "platform/standin/session.h"
#include "tests/platform/standin/module_statements.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

using namespace phmap;
namespace s = phmap::standin::statements;

namespace {

// The two keys that the dependent statements take from a master row. They are collected before any
// timing starts, so both timed loops walk the same list in the same order.
struct Opening {
    double id;
    double chamber;
};

// Used both to generate the day and to bind DATA_ABATE, so the master query asks for the date that
// was filled.
const QDate kDay(2025, 3, 3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int halfCarcasses = 10000;
    const QStringList args = app.arguments();
    // indexOf gives -1 when the option is absent, and index 0 is the program's own name, so the
    // test is for more than 0. An option without a value after it leaves the default of 10000.
    if (const qsizetype at = args.indexOf(QStringLiteral("--half-carcasses")); at > 0 && at + 1 < args.size())
        halfCarcasses = args[at + 1].toInt();
    // Done before the connection exists, so a trace setting inherited from the shell does not add
    // its cost to the timed run.
    qunsetenv("PHMAP_SQL_TRACE");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    // A throw-away database: its passwords are made here and never leave the process.
    const QString rolePassword = QString::number(QDateTime::currentMSecsSinceEpoch(), 36).toUpper();
    const QString userPassword = QStringLiteral("bench-") + rolePassword.toLower();
    standin::Database::create(path, rolePassword);
    standin::DemoOptions options;
    options.seed = 7;
    options.halfCarcasses = halfCarcasses;
    options.slaughterDate = kDay;
    standin::DemoData::fill(path, options);
    standin::Database::addUser(path, QStringLiteral("BENCH"), userPassword, {1, 2});

    data::Connection connection(QStringLiteral("OracleConnection"));
    connection.setDatabase(QStringLiteral("standin:") + path);
    connection.setUserName(QStringLiteral("BENCH"));
    connection.setPassword(userPassword);
    // Must be set before open(). It sends the role, the NLS settings and the company in the same
    // order as the bare session does further down, so both paths query under the same session
    // state.
    connection.setAfterConnect([&](data::Connection& c) {
        data::Query q(&c);
        q.setSql({s::kSetRolePrefix + rolePassword});
        q.execute();
        q.setSql({s::kSetNls});
        q.execute();
        q.setSql({s::kSetCompany});
        q.setFloat(QStringLiteral("empresa"), 1);
        q.execute();
    });
    connection.open();

    // The master rows of every active line of the company.
    QList<Opening> openings;
    {
        // Both queries live in this inner block, so they are gone before the timed parts begin.
        data::Query lines(&connection);
        lines.setSql(s::kProductionLines.split(u'\n'));
        lines.open();
        data::Query master(&connection);
        master.setSql(s::kChamberOpenings.split(u'\n'));
        for (lines.first(); !lines.eof(); lines.next()) {
            // The one master query serves every line: it is closed, given the new line's binds and
            // opened again. SITUACAO 2 and destination 0 are also the values that both timed loops
            // bind.
            master.close();
            master.setFloat(QStringLiteral("ID_LINHA_PRODUCAO"), lines.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat());
            master.setDate(QStringLiteral("DATA_ABATE"), kDay);
            master.setInteger(QStringLiteral("SITUACAO"), 2);
            master.setFloat(QStringLiteral("ID_DESTINO_ABATE"), 0);
            master.open();
            for (master.first(); !master.eof(); master.next())
                openings.append({master.fieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).asFloat(),
                                 master.fieldByName(QStringLiteral("ID_CAMARA")).asFloat()});
        }
    }

    // Straight on the server: the same statements and binds, no data layer.
    auto session = standin::Session::open(path, QStringLiteral("BENCH"), userPassword);
    // Session setup stays outside the timer, as connection.open() does for the other path. The
    // figures then compare the dependent statements alone.
    session->execute(s::kSetRolePrefix + rolePassword, {});
    session->execute(s::kSetNls, {});
    session->execute(s::kSetCompany, {{QStringLiteral("empresa"), 1.0}});
    qint64 rawRows = 0;
    QElapsedTimer timer;
    timer.start();
    for (const Opening& o : openings) {
        // The order of this list matters: the totals statement takes no SITUACAO, and mid(0, 3)
        // leaves it out by dropping the last entry.
        const QList<standin::Bind> four = {{QStringLiteral("ID_DESTINO_ABATE"), 0.0},
                                           {QStringLiteral("Id_Historico_Abertura_Camara"), o.id},
                                           {QStringLiteral("id_camara"), o.chamber},
                                           {QStringLiteral("SITUACAO"), qint64(2)}};
        rawRows += session->execute(s::kLots, four).rows.size();
        rawRows += session->execute(s::kItems, four).rows.size();
        rawRows += session->execute(s::kTotals, four.mid(0, 3)).rows.size();
        rawRows += session->execute(s::kLegend, {{QStringLiteral("ID_CAMARA"), o.chamber},
                                                 {QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"), o.id}}).rows.size();
    }
    const qint64 rawNs = timer.nsecsElapsed();

    // Through the data layer, as the band events do it: close, bind, open the client dataset.
    data::Query lots(&connection), items(&connection), totals(&connection), legend(&connection);
    // setSql takes the statement as a list of lines, hence the split. It is done once, before the
    // timer, and later passes change just the bind values.
    lots.setSql(s::kLots.split(u'\n'));
    items.setSql(s::kItems.split(u'\n'));
    totals.setSql(s::kTotals.split(u'\n'));
    legend.setSql(s::kLegend.split(u'\n'));
    // Declared after the queries that feed them, so they are destroyed first and no dataset
    // outlives its provider.
    data::ClientDataset cdsLots, cdsItems, cdsTotals, cdsLegend;
    cdsLots.setProvider(&lots);
    cdsItems.setProvider(&items);
    cdsTotals.setProvider(&totals);
    cdsLegend.setProvider(&legend);
    qint64 layerRows = 0;
    double serverMs = 0;
    // Installed after the master queries have run, so serverMs adds up the dependent statements of
    // the loop below. The lambda refers to a local variable and is taken out again once the loop
    // ends.
    data::StatementTrace::setSink([&](const data::TraceEntry& e) { serverMs += e.milliseconds; });
    timer.restart();
    for (const Opening& o : openings) {
        // Totals has no SITUACAO bind, matching the three-bind call of the raw loop.
        for (data::Query* q : {&lots, &items, &totals}) {
            q->setFloat(QStringLiteral("ID_DESTINO_ABATE"), 0);
            q->setFloat(QStringLiteral("Id_Historico_Abertura_Camara"), o.id);
            q->setFloat(QStringLiteral("id_camara"), o.chamber);
            if (q != &totals)
                q->setInteger(QStringLiteral("SITUACAO"), 2);
        }
        legend.setFloat(QStringLiteral("ID_CAMARA"), o.chamber);
        legend.setFloat(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"), o.id);
        // The binds above must be set first, because open() is what runs the statement with them.
        // The close() before it drops the previous opening's rows, and the count is read while the
        // dataset is open.
        for (data::ClientDataset* cds : {&cdsLots, &cdsItems, &cdsTotals, &cdsLegend}) {
            cds->close();
            cds->open();
            layerRows += cds->recordCount();
        }
    }
    const qint64 layerNs = timer.nsecsElapsed();
    data::StatementTrace::setSink({});

    QTextStream out(stdout);
    // Lots, items, totals and legend for each opening: 30 openings give 120 statements.
    const int statements = int(openings.size()) * 4;
    out << "half carcasses: " << halfCarcasses << ", chamber openings: " << openings.size()
        << ", dependent statements: " << statements << "\n";
    out << "server session alone:  " << QString::number(rawNs / 1e6, 'f', 1) << " ms, " << rawRows << " rows\n";
    out << "through the data layer: " << QString::number(layerNs / 1e6, 'f', 1) << " ms, " << layerRows << " rows ("
        << QString::number(serverMs, 'f', 1) << " ms inside Connection::execute)\n";
    // The extra time as a part of the layer's total: 80 ms raw against 100 ms through the layer
    // gives 20 %. A layer run that happens to be faster than the raw one gives a negative figure.
    out << "data layer share: " << QString::number(100.0 * double(layerNs - rawNs) / double(layerNs), 'f', 1) << " %\n";
    return 0;
}
