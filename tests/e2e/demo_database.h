#pragma once
// The embedded server as the tests' database administrator uses it: through the phmap-standin
// tool, in a process of its own. The module inside this process has its own copy of the embedded
// server; keeping the administration out of the process keeps the two copies from ever sharing
// the driver's connection names.
//
// The demo day (the generated slaughter day of phmap-standin create --demo, dated today) is made
// once per test run; each test works on a copy of its own, since tests pin its clock or make its
// statements fail.
#include <QDateTime>
#include <QString>
#include <QStringList>

class DemoDatabase {
public:
    /// The role password of every database made here (never a real one).
    static QString rolePassword();
    /// A fresh copy of the demo day's database in `folder`; returns its path.
    static QString copyInto(const QString& folder);

    /// The connection parameter block the host would hand over for the file.
    static QByteArray block(const QString& path, const QString& user = QStringLiteral("ZUNTA"),
                            const QString& password = QStringLiteral("ZUNTA"), const QString& company = QStringLiteral("1"));

    /// Runs phmap-standin with the arguments; returns its standard output. A failure fails the
    /// test that asked (the text says why) and returns an empty string.
    static QString standin(const QStringList& arguments);
    /// A statement's rows as phmap-standin prints them (header line first), as user ZUNTA with
    /// company 1.
    static QStringList sql(const QString& path, const QString& statement);

    static void pinClock(const QString& path, const QDateTime& at);
    /// The n-th statement run on the file from now on fails with ORA-03113.
    static void failStatement(const QString& path, int n);
};
