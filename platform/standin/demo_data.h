#pragma once
// Fills a freshly created database with a realistic slaughter day, the same for the same seed:
// companies 1 and 2 (company 1 with a parameter row that prints the emission date and carries a
// remark, and a bitmap logo; company 2 without parameters or logo; company 3 with parameters and
// no lines), their production lines (active 'M', inactive 'M', another process type), destinations
// with classification letters and accepted ranges, lots of 15 to 60 head with a lot-dependent pH
// tail, chambers of 240 to 500 half carcasses (about 30 for 10000), matured and unmatured
// openings 24 to 48 hours after closing, and the edge cases the report has to show (a lot without
// destination, items without animal document, without reading, without status, without side).
#include <QDate>
#include <QString>

namespace phmap::standin {

struct DemoOptions {
    quint32 seed = 1;
    int halfCarcasses = 2000;
    QDate slaughterDate;  ///< invalid: today
};

class DemoData {
public:
    /// Adds the demo rows to the (empty) schema tables of `path`. Users are not created here.
    static void fill(const QString& path, const DemoOptions& options);
};

} // namespace phmap::standin
