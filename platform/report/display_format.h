#pragma once
// Display formats of data texts, in the notation report designers type:
//   dates and times: "dd/mm/yyyy", "dd/mm/yyyy hh:nn:ss" (d, dd, m, mm, yy, yyyy, h, hh, n, nn,
//   s, ss; "mm" right after an hour means minutes; "/" and ":" stand for the locale's date and
//   time separators);
//   numbers: "#,0.00;-#,0.00" (sections positive;negative;zero, "0" a required digit, "#" an
//   optional one, a "," before the point turns on thousands grouping, other characters are
//   literals), with the decimal and thousands separators of the current locale.
// An empty format gives the module's short date for dates, date and time for date-times, and the
// plain text of anything else.
#include <QString>
#include <QVariant>

namespace phmap::report {

class DisplayFormat {
public:
    static QString format(const QVariant& value, const QString& pattern);
    static QString formatNumber(double value, const QString& pattern);
    static QString formatDateTime(const QDateTime& value, const QString& pattern);
};

} // namespace phmap::report
