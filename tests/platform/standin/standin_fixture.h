#pragma once
// The embedded server's own tests: a test database (tests/support) with one user, and a session
// on it set up as the module sets up its own (role, NLS, company). Values come back as text
// through text() so expectations read like the report.
#include "platform/base/error.h"
#include "platform/standin/database.h"
#include "platform/standin/number_text.h"
#include "platform/standin/session.h"
#include "tests/support/test_database.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <memory>

namespace phmap::standin::testing {

/// Role password of the test databases: made for each run, never a literal of the module.
inline QString testRolePassword()
{
    static const QString password = QStringLiteral("R%1").arg(QDateTime::currentMSecsSinceEpoch(), 0, 36).toUpper();
    return password;
}

class StandinFixture : public ::testing::Test {
protected:
    static phmap::test::DatabaseRecipe recipe()
    {
        phmap::test::DatabaseRecipe r;
        r.rolePassword = testRolePassword();
        r.users = {{QStringLiteral("zunta"), QStringLiteral("Segredo1"), {1, 2}}};
        return r;
    }

    void SetUp() override { m_session = connect(QStringLiteral("ZUNTA"), QStringLiteral("Segredo1"), 1); }

    /// A session set up as the module's after-connect set-up does.
    std::unique_ptr<Session> connect(const QString& user, const QString& password, double company)
    {
        auto s = Session::open(m_path, user, password);
        s->execute(QStringLiteral("SET ROLE ZUNTA_USER IDENTIFIED BY ") + testRolePassword(), {});
        s->execute(QStringLiteral("BEGIN ZUNTA.SET_NLS_PARAMETERS; END;"), {});
        s->execute(QStringLiteral("BEGIN ZUNTA.PKG_ZUNTA.SET_EMPRESA(:empresa); END;"), {{QStringLiteral("empresa"), company}});
        return s;
    }

    Result run(const QString& sql, const QList<Bind>& binds = {}) { return m_session->execute(sql, binds); }

    /// The value as the tool prints it: NULL "<null>", numbers plain, dates "yyyy-MM-dd HH:mm:ss".
    static QString text(const QVariant& v)
    {
        if (v.isNull())
            return QStringLiteral("<null>");
        if (v.typeId() == QMetaType::Double)
            return NumberText::plain(v.toDouble());
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return v.toString();
    }

    /// One value of a one-row query of DUAL.
    QString scalar(const QString& expression, const QList<Bind>& binds = {})
    {
        const Result r = run(QStringLiteral("SELECT ") + expression + QStringLiteral(" X FROM DUAL"), binds);
        EXPECT_EQ(r.rows.size(), 1);
        return r.rows.isEmpty() ? QString() : text(r.rows[0][0]);
    }

    /// Every row of a statement as text(), columns joined by | and rows by ;.
    QString rows(const QString& sql, const QList<Bind>& binds = {})
    {
        QStringList out;
        for (const QVariantList& row : run(sql, binds).rows) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << text(v);
            out << cells.join(u'|');
        }
        return out.join(u';');
    }

    /// Chambers 200 and 201 of one description (numbers 1 and 2), 202 of another (number 3).
    void insertThreeChambers()
    {
        run(QStringLiteral("INSERT INTO ZUNTA_MAT.CAMARA VALUES (200, 300, 1, 'RESFRIAMENTO')"));
        run(QStringLiteral("INSERT INTO ZUNTA_MAT.CAMARA VALUES (201, 301, 2, 'RESFRIAMENTO')"));
        run(QStringLiteral("INSERT INTO ZUNTA_MAT.CAMARA VALUES (202, 302, 3, 'MATURAÇÃO')"));
    }

    /// The server error code a statement fails with; 0 when it does not fail.
    int errorCode(const QString& sql, const QList<Bind>& binds = {}, QString* message = nullptr)
    {
        try {
            m_session->execute(sql, binds);
        } catch (const DatabaseError& e) {
            if (message)
                *message = e.message();
            return e.code();
        }
        return 0;
    }

    phmap::test::TestDatabase m_database{recipe()};
    const QString m_path = m_database.path();
    std::unique_ptr<Session> m_session;
};

} // namespace phmap::standin::testing
