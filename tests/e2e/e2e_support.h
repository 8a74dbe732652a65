#pragma once
// What the end-to-end tests share: the test fixture that plays the host on a copy of the demo
// database, and the things a person does on the module's windows (choose in a list, print to the
// PDF file the print dialog offers, read the pages back as text).
#include "tests/e2e/module_host.h"
#include "tests/support/modal_driver.h"
#include "tests/support/pdf_text.h"
#include "tests/support/test_database.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using phmap::test::closeModalWindows;
using phmap::test::MessageBoxAnswerer;
using phmap::test::pdfPages;
using phmap::test::topLevel;
using phmap::test::topLevels;
using phmap::test::UiScript;

class QAbstractButton;
class QComboBox;
class QPrintDialog;

/// The window's control with that object name, or a failed test (nullptr).
template <typename T>
T* control(QWidget* window, const QString& name)
{
    T* found = window ? window->findChild<T*>(name) : nullptr;
    if (!found)
        ADD_FAILURE() << "no control " << name.toStdString();
    return found;
}

/// Opens the list, moves to the entry with that text and presses Enter, as a person would; the
/// close-up handler runs before this returns. False when the text is not listed.
bool chooseInList(QComboBox* combo, const QString& text);

/// The visible print dialog, if one is open.
QPrintDialog* openPrintDialog();

/// True once the preview window is open and its status strip counts pages ("Página n de m").
bool previewShowsPages();

class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ModuleHost& host() { return ModuleHost::instance(); }
    /// DBSyncXE on the test's copy of the demo day (DatabaseRecipe::demoDay()).
    void connect(const QString& user = QStringLiteral("ZUNTA"), const QString& password = QStringLiteral("ZUNTA"),
                 const QString& company = QStringLiteral("1"));
    /// A modeless screen, as Ex_F_RMapaRegistroPHV12(false) shows it.
    QWidget* openModelessScreen();

    /// Clicks "&Imprime" on the screen, accepts the print dialog (printing to the file it
    /// offers, which printedPdf() then names) and returns the pages printed, as text.
    QStringList printFromScreen(QWidget* screen);
    /// The file the last printFromScreen printed to.
    QString printedPdf() const { return m_printed; }
    /// The binds of the last master query the module sent (statement trace), by name.
    QJsonObject lastMasterBinds() const;

    /// A statement's rows through the server, as phmap-standin sql prints them (header line first),
    /// as user ZUNTA with company 1. A failure fails the test and gives no rows.
    QStringList serverRows(const QString& statement) const;

    QTemporaryDir m_dir;
    std::unique_ptr<phmap::test::TestDatabase> m_database;
    QString m_trace;
    QString m_printed;
};

/// Every page's text joined, for looking up a phrase anywhere in the report.
QString joined(const QStringList& pages);
