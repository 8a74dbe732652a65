/*
 * Plays the host and the user for the end-to-end tests. SetUp prepares a private home folder, a
 * statement trace and a database; a test then connects, opens screens and prints, and TearDown
 * closes the windows and shuts the module down. Results are checked from three sides: the printed
 * PDF, the rows read by a separate process, and the binds recorded in the trace file.
 */
#include "tests/e2e/e2e_support.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTest>

bool previewShowsPages()
{
    QWidget* preview = topLevel(QStringLiteral("CF_Preview7"));
    auto* label = preview ? preview->findChild<QLabel*>(QStringLiteral("L_Status")) : nullptr;
    // A missing window or label gives false rather than a failure, so this can be polled while the
    // preview is still being built.
    return label && label->text().startsWith(QStringLiteral("Página "));
}

bool chooseInList(QComboBox* combo, const QString& text)
{
    const int row = combo->findText(text);
    if (row < 0)
        return false;
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    // This only moves the highlight in the open list. The Return key below makes the choice, so
    // the combo box reacts as it does to a user.
    view->setCurrentIndex(combo->model()->index(row, combo->modelColumn()));
    QTest::keyClick(view, Qt::Key_Return);
    // The close-up handler is delivered through the event queue, after the choice is in.
    QApplication::processEvents();
    return combo->currentIndex() == row;
}

QPrintDialog* openPrintDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QPrintDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

QString joined(const QStringList& pages)
{
    return pages.join(QLatin1Char(' '));
}

void HostTest::SetUp()
{
    // A failed assertion here skips the test body, but GoogleTest still runs TearDown.
    ASSERT_TRUE(m_dir.isValid());
    // Report files are offered in the user's documents folder: the test's own.
    qputenv("HOME", QFile::encodeName(m_dir.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral(".config"))));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("Documents")));
    m_trace = m_dir.filePath(QStringLiteral("trace.jsonl"));
    // Set before any call into the module, so the trace path is in place by the time a test
    // connects.
    qputenv("PHMAP_SQL_TRACE", QFile::encodeName(m_trace));
    m_database = std::make_unique<phmap::test::TestDatabase>(phmap::test::DatabaseRecipe::demoDay());
    m_database->useAsRolePasswordSetting();
}

void HostTest::TearDown()
{
    // Modal windows are closed first, so that none is still open when libExit runs.
    closeModalWindows();
    host().libExit();
    // The environment belongs to the whole process, so the variable would otherwise outlast this
    // test and its temporary folder.
    qunsetenv("PHMAP_SQL_TRACE");
}

void HostTest::connect(const QString& user, const QString& password, const QString& company)
{
    // An empty company leaves the DEFAULT COMPANY line out altogether instead of sending it
    // without a value.
    QStringList lines;
    if (!company.isEmpty())
        lines << QStringLiteral("DEFAULT COMPANY=") + company;
    host().dbSyncXE(m_database->block({user, password, {}}, lines));
}

QStringList HostTest::serverRows(const QString& statement) const
{
    // Through the server in a process of its own: the module in this process holds the only copy
    // of the embedded server here. Passwords go on standard input, password first.
    QProcess process;
    process.start(QStringLiteral(PHMAP_STANDIN_PATH),
                  {QStringLiteral("sql"), m_database->path(), QStringLiteral("--user"), QStringLiteral("ZUNTA"),
                   QStringLiteral("--password"), QStringLiteral("-"), QStringLiteral("--role-password"), QStringLiteral("-"),
                   QStringLiteral("--company"), QStringLiteral("1"), statement});
    process.write("ZUNTA\n" + m_database->rolePassword().toUtf8() + '\n');
    // Closing the channel gives the tool an end of input after the two lines, so it cannot wait
    // for more.
    process.closeWriteChannel();
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << "phmap-standin sql failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QWidget* HostTest::openModelessScreen()
{
    // Screens opened earlier may still exist, so the new one is found by difference: with one open
    // before, the second list holds two, and the one absent from the first is returned.
    const QList<QWidget*> before = topLevels(QStringLiteral("TF_RMapaRegistroPHV12"));
    host().exFRMapaRegistroPHV12(false);
    const QList<QWidget*> after = topLevels(QStringLiteral("TF_RMapaRegistroPHV12"));
    EXPECT_EQ(after.size(), before.size() + 1);
    for (QWidget* screen : after)
        if (!before.contains(screen))
            return screen;
    return nullptr;
}

QStringList HostTest::printFromScreen(QWidget* screen)
{
    // Cleared so that a script that never reaches the dialog ends in the failure below, not in the
    // pages of an earlier print.
    m_printed.clear();
    UiScript script;
    script.waitFor(QStringLiteral("the print dialog"), [] { return openPrintDialog() != nullptr; })
        .act(QStringLiteral("print to the file it offers"), [this] {
            QPrintDialog* dialog = openPrintDialog();
            m_printed = dialog->printer()->outputFileName();
            // With any older file of that name removed, finding it afterwards shows that this
            // print wrote it.
            QFile::remove(m_printed);
            dialog->accept();
        });
    // The script has to be running before the click, because click() may not return while the
    // print dialog is open.
    script.start();
    if (auto* button = control<QAbstractButton>(screen, QStringLiteral("B_Imprime")))
        button->click();
    script.waitUntilDone();
    EXPECT_TRUE(script.failure().isEmpty()) << script.failure().toStdString();
    if (m_printed.isEmpty() || !QFile::exists(m_printed)) {
        ADD_FAILURE() << "nothing was printed to " << m_printed.toStdString();
        return {};
    }
    return pdfPages(m_printed);
}

QJsonObject HostTest::lastMasterBinds() const
{
    QFile file(m_trace);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonObject last;
    // Each line is a JSON document of its own. An empty or incomplete line parses to an empty
    // object, yields no binds and is passed over.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        QJsonObject binds;
        for (const QJsonValue& bind : entry.value(QStringLiteral("binds")).toArray())
            binds.insert(bind[QStringLiteral("name")].toString().toUpper(), bind[QStringLiteral("value")]);
        if (binds.contains(QStringLiteral("ID_LINHA_PRODUCAO")) && binds.contains(QStringLiteral("DATA_ABATE")))
            last = binds;
    }
    return last;
}
