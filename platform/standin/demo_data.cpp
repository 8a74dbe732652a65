/*
 * Writes one slaughter day into an existing SQLite database inside a single transaction. Rows go
 * in through Inserter, and what later tables need stays in memory: chamber capacities, maturation
 * flags and lots. Chambers and lots are laid out first, then the animals are walked lot by lot
 * while a chamber counter advances as chambers fill. Random choices come from one generator seeded
 * from the options, so adding or moving a draw changes what is drawn after it. Ids are a fixed
 * base plus an index, which is how rows of different tables refer to each other.
 */
#include "platform/standin/demo_data.h"

#include "platform/base/error.h"
#include "platform/standin/oracle_functions.h"
#include "platform/standin/sqlite_file.h"

#include <QRandomGenerator>
#include <QVariant>
#include <cmath>
#include <sqlite3.h>

namespace phmap::standin {

namespace {

// A prepared INSERT bound from a list of values (double, qint64, QString, QDateTime, QByteArray, null).
class Inserter {
public:
    // The connection is borrowed and must outlive the Inserter. When preparing fails SQLite leaves
    // the statement null, so nothing leaks although the destructor does not run after a throw
    // here.
    Inserter(sqlite3* db, const char* sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK)
            throw Error(QStringLiteral("demo data: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
    }
    ~Inserter() { sqlite3_finalize(m_st); }
    Inserter(const Inserter&) = delete;
    Inserter& operator=(const Inserter&) = delete;

    void insert(const QVariantList& values)
    {
        // A statement that has been stepped refuses new bindings until it is reset. Reset keeps
        // the old bindings, so each list must fill all parameters; a shorter one would repeat
        // values of the previous row.
        sqlite3_reset(m_st);
        for (int i = 0; i < values.size(); ++i) {
            const QVariant& v = values[i];
            const int index = i + 1;
            // Tested before the types: an empty QVariant would otherwise reach the last branch and
            // be stored as empty text instead of NULL.
            if (v.isNull()) {
                sqlite3_bind_null(m_st, index);
            } else if (v.typeId() == QMetaType::QDateTime) {
                sqlite3_bind_double(m_st, index, OracleFunctions::toDays(v.toDateTime()));
            } else if (v.typeId() == QMetaType::QDate) {
                // A plain date is stored as midnight of that day, in the same day count as a date
                // with a time.
                sqlite3_bind_double(m_st, index, OracleFunctions::toDays(QDateTime(v.toDate(), QTime(0, 0))));
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(m_st, index, v.toDouble());
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(m_st, index, v.toLongLong());
            } else if (v.typeId() == QMetaType::QByteArray) {
                const QByteArray b = v.toByteArray();
                // The bytes live in a local that is gone before sqlite3_step runs, so SQLite has
                // to take its own copy (SQLITE_TRANSIENT); the text branch does the same.
                sqlite3_bind_blob(m_st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            } else {
                const QByteArray t = v.toString().toUtf8();
                sqlite3_bind_text(m_st, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        // An INSERT yields no rows, so SQLITE_DONE is its only success. The throw leaves fill
        // before its COMMIT.
        if (sqlite3_step(m_st) != SQLITE_DONE)
            throw Error(QStringLiteral("demo data: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
};

/// A small 24-bit BMP file: the company's logo, a green field with a white band.
QByteArray logoBitmap()
{
    const int w = 96, h = 48;
    // BMP rows are padded to a multiple of 4 bytes. Here 96 * 3 = 288 is one already, so dataSize
    // is 288 * 48 = 13824.
    const int rowBytes = (w * 3 + 3) & ~3;
    const int dataSize = rowBytes * h;
    QByteArray bmp;
    // The format is little-endian whatever the host, so numbers are written byte by byte, lowest
    // first.
    auto u16 = [&](quint16 v) { bmp.append(char(v & 0xff)).append(char(v >> 8)); };
    auto u32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) bmp.append(char((v >> (8 * i)) & 0xff)); };
    bmp.append("BM");
    // The pixels start after a 14-byte file header and a 40-byte info header, 54 in all, which
    // makes the whole file 13878 bytes. The fields that follow must keep this order.
    u32(54 + dataSize);
    u32(0);
    u32(54);
    u32(40);
    u32(w);
    // A positive height means rows are stored bottom up, so y = 0 in the loop below is the lowest
    // row of the picture.
    u32(h);
    u16(1);
    u16(24);
    u32(0);
    u32(dataSize);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (int y = 0; y < h; ++y) {
        QByteArray row;
        for (int x = 0; x < w; ++x) {
            // Strict comparisons: the band covers rows 17 to 31 and columns 9 to 87, clear of the
            // 2-pixel border.
            const bool band = y > h / 3 && y < 2 * h / 3 && x > 8 && x < w - 8;
            const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            const int r = border ? 20 : band ? 255 : 30;
            const int g = border ? 60 : band ? 255 : 130;
            const int b = border ? 20 : band ? 255 : 60;
            // BMP pixels are stored blue, green, red.
            row.append(char(b)).append(char(g)).append(char(r));
        }
        // Adds nothing at width 96, but a width of 97 would give 291 bytes and need one more.
        row.append(QByteArray(rowBytes - row.size(), '\0'));
        bmp.append(row);
    }
    return bmp;
}

// One row of the fixed destination table. Lots keep pointers to these rows, which works because
// the table lives as long as the program.
struct Destination {
    qint64 id;
    const char* description;
    const char* type;
    const char* classification;  // nullptr: none
    double minimum, limit, minimumMatured, limitMatured;  // NaN: none
};

// NaN compares false with every number, so the bounds must be tested with std::isnan and never
// with ==.
const double kNone = std::nan("");

// fill picks rows by position, not by id: positions 0 to 4 for lots and position 3 for re-destined
// items. Reordering the table changes the data; the last row is inserted but no lot or item gets
// it.
const Destination kDestinations[] = {
    {1, "UNIÃO EUROPEIA", "D", "E", kNone, 5.8, kNone, 5.99},
    {2, "CHINA", "D", "C", 5.4, 6.0, 5.4, 6.2},
    {3, "CHILE", "D", "H", 5.5, 5.8, 5.5, 5.99},
    {4, "MERCADO INTERNO", "D", "M", kNone, 6.2, kNone, 6.4},
    {5, "ARÁBIA SAUDITA", "D", nullptr, kNone, 5.9, kNone, kNone},
    {6, "GRAXARIA", "G", nullptr, kNone, kNone, kNone, kNone},
};

// Turns the "none" marker into SQL NULL, so that no NaN reaches the database.
QVariant opt(double v) { return std::isnan(v) ? QVariant() : QVariant(v); }

// The status of one reading; `d` must not be null. Both bounds are inclusive and a missing bound
// accepts everything. For destination 1 a pH of 5.85 is "OM" in an unmatured chamber (limit 5.8)
// and "EX" in a matured one (limit 5.99). Destination 5 has no matured bounds, so there each
// reading is "EX".
QString judge(const QVariant& ph, const Destination* d, bool matured)
{
    if (ph.isNull())
        return QStringLiteral("NE");
    const double value = ph.toDouble();
    const double lo = matured ? d->minimumMatured : d->minimum;
    const double hi = matured ? d->limitMatured : d->limit;
    const bool inside = (std::isnan(lo) || value >= lo) && (std::isnan(hi) || value <= hi);
    return inside ? QStringLiteral("EX") : QStringLiteral("OM");
}

} // namespace

void DemoData::fill(const QString& path, const DemoOptions& options)
{
    auto file = SqliteFile::open(path, SqliteFile::Mode::Existing);
    sqlite3* db = file->handle();
    QRandomGenerator rng(options.seed);
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * rng.generateDouble(); };
    // Both ends are included; bounded() leaves out its upper end, hence the + 1.
    auto between = [&](int lo, int hi) { return int(rng.bounded(lo, hi + 1)); };
    auto normal = [&](double mean, double sd) {
        // Box-Muller: two uniform draws make one normal value. generateDouble() can return 0,
        // whose logarithm is infinite, so u1 is kept above it.
        const double u1 = std::max(rng.generateDouble(), 1e-12), u2 = rng.generateDouble();
        return mean + sd * std::sqrt(-2.0 * std::log(u1)) * std::cos(2 * M_PI * u2);
    };
    const QDate day = options.slaughterDate.isValid() ? options.slaughterDate : QDate::currentDate();

    // One transaction for all rows: SQLite would otherwise commit each INSERT separately, which is
    // far slower, and a failure could leave part of a day behind.
    file->exec(QStringLiteral("BEGIN"));
    {
        Inserter empresa(db, R"(INSERT INTO "ZUNTA_FIS.EMPRESA" VALUES (?1, ?2, ?3, ?4, ?5))");
        empresa.insert({qint64(1), QStringLiteral("SIF 1234"), QStringLiteral("Campo Grande"), QStringLiteral("MS"), logoBitmap()});
        empresa.insert({qint64(2), QStringLiteral("SIF 5678"), QStringLiteral("Barretos"), QStringLiteral("SP"), QVariant()});
        empresa.insert({qint64(3), QStringLiteral("SIF 9012"), QStringLiteral("Rio Verde"), QStringLiteral("GO"), QVariant()});

        Inserter parametros(db, R"(INSERT INTO "ZUNTA_PEC.PARAMETROS" VALUES (?1, ?2, ?3))");
        parametros.insert({qint64(1),
                           QStringLiteral("Carcaças com pH acima do limite do destino devem ser segregadas e "
                                          "reavaliadas após 12 horas. Responsável: Controle de Qualidade."),
                           qint64(1)});
        parametros.insert({qint64(3), QVariant(), qint64(0)});

        Inserter linha(db, R"(INSERT INTO "ZUNTA_PCP.LINHA_PRODUCAO" VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7))");
        linha.insert({qint64(10), qint64(1), QStringLiteral("ABATE BOVINOS - LINHA 1"), qint64(1), QStringLiteral("M"),
                      QStringLiteral("SIF 1234"), QStringLiteral("Unidade Campo Grande - MS")});
        linha.insert({qint64(11), qint64(1), QStringLiteral("ABATE BOVINOS - LINHA 2"), qint64(0), QStringLiteral("M"),
                      QStringLiteral("SIF 1234"), QStringLiteral("Unidade Campo Grande - MS")});
        linha.insert({qint64(12), qint64(1), QStringLiteral("DESOSSA"), qint64(1), QStringLiteral("D"), QVariant(), QVariant()});
        linha.insert({qint64(20), qint64(2), QStringLiteral("ABATE BOVINOS"), qint64(1), QStringLiteral("M"), QVariant(), QVariant()});

        Inserter destino(db, R"(INSERT INTO "ZUNTA_PEC.DESTINO_ABATE" VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8))");
        for (const Destination& d : kDestinations)
            destino.insert({d.id, QString::fromUtf8(d.description), QString::fromLatin1(d.type),
                            d.classification ? QVariant(QString::fromLatin1(d.classification)) : QVariant(), opt(d.minimum),
                            opt(d.limit), opt(d.minimumMatured), opt(d.limitMatured)});

        Inserter entidade(db, R"(INSERT INTO "ZUNTA_VEN.ENTIDADE" VALUES (?1, ?2, ?3))");
        const char* const names[] = {"JOÃO CARLOS DA SILVA", "MARIA APARECIDA SOUZA", "ANTÔNIO PEREIRA LIMA", "LUCIANA FERREIRA"};
        // Ids 100 to 103, which the openings pick with 100 + c % 4.
        for (int i = 0; i < 4; ++i)
            entidade.insert({qint64(100 + i), qint64(5000 + i * 17), QString::fromUtf8(names[i])});

        // Chambers: enough for the day, 240 to 500 half carcasses each (sides of whole animals).
        QList<int> capacities;
        // At least 2, so even a request for no carcasses gets one chamber and its opening, without
        // lots or items.
        int remaining = std::max(2, options.halfCarcasses);
        while (remaining > 0) {
            int capacity = 2 * between(130, 210);
            // Avoids a last chamber with a small remainder. With 600 left and 400 drawn, 200 would
            // remain, so this one takes 360 and leaves 240; with 450 left and 300 drawn, it takes
            // all 450.
            if (remaining - capacity < 240 && remaining - capacity > 0)
                capacity = remaining <= 500 ? remaining : remaining - 240;
            // The draw is at least 260 and may exceed what is left. The capacities therefore add
            // up exactly to the starting amount.
            capacity = std::min(capacity, remaining);
            capacities << capacity;
            remaining -= capacity;
        }
        Inserter camara(db, R"(INSERT INTO "ZUNTA_MAT.CAMARA" VALUES (?1, ?2, ?3, ?4))");
        for (int c = 0; c < capacities.size(); ++c) {
            // Two chambers share a description, as two maturation rooms of one plant do.
            const QString description = c == 3 || c == 4 ? QStringLiteral("MATURAÇÃO NORTE")
                                                         : QStringLiteral("RESFRIAMENTO %1").arg(c + 1, 2, 10, QLatin1Char('0'));
            camara.insert({qint64(200 + c), qint64(300 + c), qint64(c + 1), description});
        }

        // Lots of 15 to 60 head, each with its own share of high-pH carcasses.
        struct Lot { qint64 id; int sequence; const Destination* destination; int head; double above58, above60; };
        QList<Lot> lots;
        // Rounded up: 2001 half carcasses need 1001 animals, the last with one side only.
        int totalHead = (options.halfCarcasses + 1) / 2;
        Inserter lote(db, R"(INSERT INTO "ZUNTA_PEC.LOTE_ABATE" VALUES (?1, ?2, ?3))");
        for (int sequence = 1; totalHead > 0; ++sequence) {
            Lot l;
            l.id = 1000 + sequence;
            l.sequence = sequence;
            // The last lot takes whatever is left and may have fewer than 15 head.
            l.head = std::min(totalHead, between(15, 60));
            totalHead -= l.head;
            // The third lot has no destination: it is counted in the totals but not listed.
            const int pick = between(0, 9);
            // Out of ten equally likely picks, 0 to 3 give the first destination, 4 and 5 the
            // second, 6 the third, 7 and 8 the fourth and 9 the fifth. The pick is drawn for the
            // third lot too, though not used.
            l.destination = sequence == 3 ? nullptr : &kDestinations[pick < 4 ? 0 : pick < 6 ? 1 : pick < 7 ? 2 : pick < 9 ? 3 : 4];
            l.above60 = uniform(0.02, 0.05);
            // The shares are cumulative: above58 includes above60, because one draw is compared
            // with both thresholds below.
            l.above58 = l.above60 + uniform(0.03, 0.10);
            lote.insert({l.id, qint64(l.sequence), l.destination ? QVariant(l.destination->id) : QVariant()});
            lots << l;
        }

        // Openings: most chambers on line 10 of company 1, the last three on line 20 of company 2.
        Inserter abertura(db, R"(INSERT INTO "ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA" VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12))");
        QList<bool> matured;
        for (int c = 0; c < capacities.size(); ++c) {
            // Only with more than four chambers, so that company 1 keeps at least two: with five,
            // indexes 2 to 4 go to company 2.
            const bool company2 = capacities.size() > 4 && c >= capacities.size() - 3;
            const QDateTime closing(day, QTime(between(15, 21), between(0, 59), between(0, 59)));
            // 1440 to 2880 minutes after closing, turned into seconds.
            const QDateTime opening = closing.addSecs(qint64(between(24 * 60, 48 * 60)) * 60);
            const bool isMatured = c % 3 == 2;
            // Kept by chamber index, because the items written later are judged by the maturation
            // of their chamber.
            matured << isMatured;
            // The opening's id is 500 plus the chamber index; the items rebuild it from their
            // chamber counter. The second chamber gets no entity.
            abertura.insert({qint64(500 + c), qint64(company2 ? 20 : 10), qint64(200 + c),
                             c == 1 ? QVariant() : QVariant(qint64(100 + c % 4)), day, closing, opening, qint64(c + 1),
                             qint64(c + 1), qint64(isMatured ? 1 : 0), opening.addSecs(15 * 60), opening.addSecs(75 * 60)});
        }

        // Animals in slaughter order; both sides go to the same chamber.
        Inserter dia(db, R"(INSERT INTO "ZUNTA_PEC.DIA" VALUES (?1, ?2))");
        Inserter registro(db, R"(INSERT INTO "ZUNTA_PEC.REGISTRO_ABATE" VALUES (?1, ?2, ?3, ?4, ?5))");
        Inserter item(db, R"(INSERT INTO "ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM" VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7))");
        int chamber = 0, inChamber = 0, sequence = 0;
        qint64 itemId = 100000;
        int halfLeft = options.halfCarcasses;
        for (const Lot& l : std::as_const(lots)) {
            for (int head = 0; head < l.head && halfLeft > 0; ++head) {
                ++sequence;
                const qint64 animal = 10000 + sequence;
                // About one animal in forty has no animal document: its ear tag is printed instead.
                const bool document = rng.bounded(40) != 0;
                // The document shares the animal's id. Without one, the row is left out here and
                // the reference in the next insert is NULL.
                if (document)
                    dia.insert({animal, QStringLiteral("%1-%2").arg(day.year()).arg(700000 + sequence * 7, 7, 10, QLatin1Char('0'))});
                // The number has 9 digits and is padded to 12, so each tag has 15 characters: a
                // draw of 0 gives 105000200000000.
                registro.insert({animal, l.id, document ? QVariant(animal) : QVariant(), qint64(sequence),
                                 QStringLiteral("105%1").arg(qint64(rng.bounded(100000000)) + 200000000, 12, 10, QLatin1Char('0'))});
                // halfLeft falls with each side, so an odd total ends after side 1 of the last
                // animal.
                for (int side = 1; side <= 2 && halfLeft > 0; ++side, --halfLeft) {
                    // Checked before the side is placed. With an even total all capacities are
                    // even, so the change falls between animals. The second test keeps the index
                    // inside the list.
                    if (inChamber >= capacities[chamber] && chamber + 1 < capacities.size()) {
                        ++chamber;
                        inChamber = 0;
                    }
                    ++inChamber;
                    QVariant ph;
                    if (rng.bounded(300) != 0) {
                        const double u = rng.generateDouble();
                        double v;
                        // With shares 0.03 and 0.10, a draw of 0.02 reads 6.01 to 6.5, 0.07 reads
                        // 5.81 to 6.0, and 0.5 is normal around 5.56. Clamping that last group to
                        // 5.80 keeps it from adding to the high shares.
                        if (u < l.above60)
                            v = uniform(6.01, 6.5);
                        else if (u < l.above58)
                            v = uniform(5.81, 6.0);
                        else
                            v = std::clamp(normal(5.56, 0.09), 5.30, 5.80);
                        // Rounded before judging, so that the status agrees with the stored two
                        // decimals: 5.5648 becomes 5.56.
                        ph = std::round(v * 100) / 100;
                    }
                    // The item keeps the lot's destination; one in fifty was re-destined.
                    const Destination* destination = l.destination;
                    // This also gives a destination to a few items of the lot that has none.
                    if (rng.bounded(50) == 0)
                        destination = &kDestinations[3];
                    // judge needs a destination; without one a reading counts as "OM" and a
                    // missing reading as "NE".
                    QVariant status = destination ? QVariant(judge(ph, destination, matured[chamber]))
                                                  : QVariant(ph.isNull() ? QStringLiteral("NE") : QStringLiteral("OM"));
                    ++itemId;
                    // Ids start at 100001, so this is the seventh item, and the one without a side
                    // is the eleventh.
                    if (itemId == 100007)
                        status = QVariant();  // an item nobody classified
                    const QVariant banda = itemId == 100011 ? QVariant() : QVariant(qint64(side));
                    item.insert({itemId, qint64(500 + chamber), animal, banda, ph, status,
                                 destination ? QVariant(destination->id) : QVariant()});
                }
            }
        }
    }
    // The inserters went out of scope with the block above, so their statements are finalized
    // before the commit.
    file->exec(QStringLiteral("COMMIT"));
}

} // namespace phmap::standin
