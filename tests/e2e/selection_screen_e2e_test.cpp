// The report screen "Mapa Registro de pH - V12" from the host's side: the test process loads
// libphmap.so, calls its exports and works the screens by the object names of their controls, on
// a copy of the demo day. What the report shows is read back from the PDF that the print dialog
// writes, the way a user would check it.
#include "tests/e2e/e2e_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGroupBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <QTranslator>

namespace {

const QString ScreenName = QStringLiteral("TF_RMapaRegistroPHV12");
const QString OriginCaption = QStringLiteral("Status apurado conforme as procedências das carcaças");
// Ends in a colon and a space so that a test can append the chosen destination and look for the
// whole phrase.
const QString DestinationCaption = QStringLiteral("Status apurado para o destino exportação: ");
const QString Signature = QStringLiteral("Supervisor da Rastreabilidade");

// Every report screen that still exists, shown or not.
int screensAlive()
{
    // Hidden windows count too, unlike in topLevels(), so a screen that was closed but not deleted
    // still shows up here. Each comparison adds 0 or 1 to the sum.
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->objectName() == ScreenName;
    return n;
}

// Finds a message box by object name while it is visible. A null result means "not there yet" to
// the wait steps, which ask again on the next tick; the act steps that use the result without a
// check rely on such a wait step having run just before them.
QMessageBox* messageBox(const QString& objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->objectName() == objectName)
            return box;
    return nullptr;
}

// Gives an empty name when no widget has the focus, so a comparison fails with a readable message
// instead of reading through a null pointer.
QString focusedName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// Sends the key to whatever has the focus in the application, as the keyboard does. It needs an
// active window with a focused widget, which is why KeyboardTest::SetUp waits for the activation
// and why settle() restores it after a message.
void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
}

void click(QAbstractButton* button)
{
    ASSERT_TRUE(button);
    // Aims 8 pixels from the left edge at half height, where a radio button or check box has its
    // indicator. Such a button reacts on its indicator and label, so the middle of a control much
    // wider than its text could miss.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// The defaults a screen must show when it opens.
struct ScreenState {
    QString title;
    QSize size;
    QDate date;
    QString dateText;
    // The flags that expectDefaults() checks start at the opposite of the value it wants (todas
    // false, signatures true), so a snapshot that was never filled in cannot pass for a screen
    // with the right defaults.
    bool todas = false;
    bool conforme = false;
    bool procedencia = false;
    bool destinationListShown = true;
    bool signatures = true;
    QString line;

    // Copies plain values out of the controls, so the snapshot can still be compared after the
    // screen has been deleted, as the modal tests do.
    static ScreenState of(QWidget* screen)
    {
        ScreenState s;
        s.title = screen->windowTitle();
        s.size = screen->size();
        auto* date = control<QDateEdit>(screen, QStringLiteral("cxDateEditDataAbate"));
        s.date = date->date();
        s.dateText = date->text();
        s.todas = control<QRadioButton>(screen, QStringLiteral("rgSituacaoItem2"))->isChecked();
        s.conforme = control<QRadioButton>(screen, QStringLiteral("rgSituacaoItem0"))->isChecked();
        s.procedencia = control<QRadioButton>(screen, QStringLiteral("rdgProcedencia"))->isChecked();
        // isVisible() is also false while a parent is hidden, so the snapshot has to be taken from
        // a screen that is already shown.
        s.destinationListShown = control<QComboBox>(screen, QStringLiteral("cmbDestino"))->isVisible();
        s.signatures = control<QCheckBox>(screen, QStringLiteral("chkExibirAssinatura"))->isChecked();
        s.line = control<QComboBox>(screen, QStringLiteral("DBLookupComboBoxLinha"))->currentText();
        return s;
    }
};

void expectDefaults(const ScreenState& s, const QString& firstLine)
{
    // Non-fatal checks, so one run reports every default that differs and not just the first. The
    // expected line comes from the caller because it depends on the list the screen has loaded.
    EXPECT_EQ(s.title, QStringLiteral("Mapa Registro de pH - V12"));
    EXPECT_EQ(s.size, QSize(560, 329));
    EXPECT_EQ(s.date, QDate::currentDate());
    // Texts with accents or separators are compared as std::string in many places here, because
    // GoogleTest prints those readably when they differ.
    EXPECT_EQ(s.dateText.toStdString(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")).toStdString());
    EXPECT_TRUE(s.todas);
    EXPECT_TRUE(s.procedencia);
    EXPECT_FALSE(s.destinationListShown);
    EXPECT_FALSE(s.signatures);
    EXPECT_EQ(s.line, firstLine);
}

class SelectionScreenTest : public HostTest {
protected:
    // The production lines the demo user sees, in the screen's order: those of the session's
    // company first.
    QString lineOfCompany(int company)
    {
        const QStringList rows = serverRows(QStringLiteral("SELECT DESCRICAO FROM ZUNTA_PCP.LINHA_PRODUCAO WHERE CODIGO_EMPRESA = %1 "
                                                           "AND ATIVA = 1 AND TIPO_PROCESSO = 'M' ORDER BY DESCRICAO")
                                                .arg(company));
        // The name is read from index 1, and a result with one entry or none gives an empty
        // string, which the caller has to check before choosing it in the list.
        return rows.size() > 1 ? rows.at(1) : QString();
    }
};

TEST_F(SelectionScreenTest, opensWithTheDefaultsInTabOrder)
{
    connect();
    QWidget* screen = openModelessScreen();
    ASSERT_TRUE(screen);
    auto* lines = control<QComboBox>(screen, QStringLiteral("DBLookupComboBoxLinha"));
    // At least two lines are needed for the default to mean something: with one entry the first
    // line would be the current one in any case.
    ASSERT_GT(lines->count(), 1);
    expectDefaults(ScreenState::of(screen), lines->itemText(0));
    EXPECT_EQ(control<QGroupBox>(screen, QStringLiteral("rgSituacao"))->title(), QStringLiteral("Situação"));
    EXPECT_EQ(control<QLabel>(screen, QStringLiteral("Label1"))->text(), QStringLiteral("Linha Produção"));
    EXPECT_EQ(control<QLabel>(screen, QStringLiteral("Label2"))->text(), QStringLiteral("Data do Abate"));

    // cmbDestino is in the expected order although it is hidden when the screen opens, since the
    // focus chain holds hidden widgets as well. KeyboardTest checks the stops that Tab really
    // makes.
    const QStringList expected = {QStringLiteral("DBLookupComboBoxLinha"), QStringLiteral("cxDateEditDataAbate"),
                                  QStringLiteral("rdgProcedencia"),        QStringLiteral("rdgDestino"),
                                  QStringLiteral("cmbDestino"),            QStringLiteral("rgSituacaoItem0"),
                                  QStringLiteral("rgSituacaoItem1"),       QStringLiteral("rgSituacaoItem2"),
                                  QStringLiteral("chkExibirAssinatura")};
    QStringList chain;
    QWidget* w = lines;
    // The focus chain is a ring that also runs through inner widgets such as line edits. The walk
    // starts at the line list, keeps the first occurrence of each expected name and ends when it
    // is back at the start. A control that is missing from the ring leaves the list shorter, and
    // the comparison fails.
    do {
        if (expected.contains(w->objectName()) && !chain.contains(w->objectName()))
            chain.append(w->objectName());
        w = w->nextInFocusChain();
    } while (w != lines);
    EXPECT_EQ(chain, expected);
}

TEST_F(SelectionScreenTest, destinoShowsTheListAndJudgesByItUntilProcedenciaIsChosenAgain)
{
    connect();
    QWidget* screen = openModelessScreen();
    ASSERT_TRUE(screen);
    auto* destinations = control<QComboBox>(screen, QStringLiteral("cmbDestino"));

    click(control<QRadioButton>(screen, QStringLiteral("rdgDestino")));
    ASSERT_TRUE(destinations->isVisible());
    // The list must come up with its first entry chosen, since the user may print without touching
    // it and the caption checked below is built from that entry.
    ASSERT_EQ(destinations->currentIndex(), 0);
    const QString destination = destinations->currentText();
    ASSERT_FALSE(destination.isEmpty());
    const QString byDestination = joined(printFromScreen(screen));
    EXPECT_TRUE(byDestination.contains(DestinationCaption + destination)) << byDestination.left(600).toStdString();
    // The bind value tells the two ways of judging apart in the query itself: a destination's id
    // here, 0 after the return to rdgProcedencia. A key that was not bound reads as 0 and would
    // fail this check.
    EXPECT_NE(lastMasterBinds().value(QStringLiteral("ID_DESTINO_ABATE")).toDouble(), 0);

    click(control<QRadioButton>(screen, QStringLiteral("rdgProcedencia")));
    EXPECT_FALSE(destinations->isVisible());
    EXPECT_EQ(destinations->currentText(), destination); // hidden, not forgotten
    const QString byOrigin = joined(printFromScreen(screen));
    EXPECT_TRUE(byOrigin.contains(OriginCaption)) << byOrigin.left(600).toStdString();
    // Both captions are checked, so a report that printed the two of them would fail although it
    // contains the right one.
    EXPECT_FALSE(byOrigin.contains(DestinationCaption));
    EXPECT_EQ(lastMasterBinds().value(QStringLiteral("ID_DESTINO_ABATE")).toDouble(), 0);
}

TEST_F(SelectionScreenTest, theEmissionDateFollowsTheCompanyOfTheLineChosen)
{
    connect();
    QWidget* screen = openModelessScreen();
    ASSERT_TRUE(screen);
    auto* lines = control<QComboBox>(screen, QStringLiteral("DBLookupComboBoxLinha"));
    const QString companyOneLine = lines->currentText();
    const QString companyTwoLine = lineOfCompany(2);
    // Without this check an empty name would make the later choice in the list fail with no hint
    // that the demo data has no line for company 2.
    ASSERT_FALSE(companyTwoLine.isEmpty());

    // Company 1 prints the emission date; company 2 has no parameter row.
    const QString first = joined(printFromScreen(screen));
    EXPECT_TRUE(first.contains(QStringLiteral("Emissão:"))) << first.right(300).toStdString();

    ASSERT_TRUE(chooseInList(lines, companyTwoLine));
    const QString second = joined(printFromScreen(screen));
    // The user line proves that the page was printed and read back, so the missing emission date
    // below means it was left out and not that the text is empty.
    EXPECT_TRUE(second.contains(QStringLiteral("Usuario:"))) << second.toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("Emissão:"))) << second.toStdString();

    // Going back to the first line shows that the company is taken anew for each report: the date
    // would stay away if the result for company 2 had been kept.
    ASSERT_TRUE(chooseInList(lines, companyOneLine));
    EXPECT_TRUE(joined(printFromScreen(screen)).contains(QStringLiteral("Emissão:")));
}

TEST_F(SelectionScreenTest, withoutProductionLinesTheListIsEmptyAndTheReportHasNoRows)
{
    // VISITANTE may use no company, so no production line is listed.
    connect(QStringLiteral("VISITANTE"), QStringLiteral("VISITANTE"), QString());
    QWidget* screen = openModelessScreen();
    ASSERT_TRUE(screen);
    auto* lines = control<QComboBox>(screen, QStringLiteral("DBLookupComboBoxLinha"));
    EXPECT_EQ(lines->count(), 0);
    EXPECT_EQ(lines->currentText(), QString());

    const QStringList pages = printFromScreen(screen);
    // A report without rows still has one page, and the absence of a chamber heading on it shows
    // that no data was printed.
    EXPECT_EQ(pages.size(), 1);
    EXPECT_FALSE(joined(pages).contains(QStringLiteral("Câmara:")));
    // With nothing chosen in the list, the query is run with line id 0 instead of being skipped.
    EXPECT_EQ(lastMasterBinds().value(QStringLiteral("ID_LINHA_PRODUCAO")).toDouble(), 0);

    // The preview says why its page is blank.
    QString status;
    UiScript script;
    script.waitFor(QStringLiteral("the preview with its pages"), previewShowsPages)
        .act(QStringLiteral("read the status and close"), [&] {
            QWidget* preview = topLevel(QStringLiteral("CF_Preview7"));
            // The status is copied inside the step because the preview is closed by the next
            // statement, and its label may not be read after that.
            status = control<QLabel>(preview, QStringLiteral("L_Status"))->text();
            control<QAbstractButton>(preview, QStringLiteral("B_Sair"))->click();
        });
    script.start();
    control<QAbstractButton>(screen, QStringLiteral("B_Visualiza"))->click();
    script.waitUntilDone();
    ASSERT_TRUE(script.failure().isEmpty()) << script.failure().toStdString();
    EXPECT_EQ(status, QStringLiteral("Página 1 de 1 - Nenhuma meia carcaça encontrada"));
}

TEST_F(SelectionScreenTest, anEmptyDateFindsNoChamberOpening)
{
    connect();
    QWidget* screen = openModelessScreen();
    ASSERT_TRUE(screen);
    auto* date = control<QDateEdit>(screen, QStringLiteral("cxDateEditDataAbate"));
    // A first print with today's date shows that the demo day does have a chamber. Only then does
    // the missing chamber at the end of the test say something about the empty date.
    EXPECT_TRUE(joined(printFromScreen(screen)).contains(QStringLiteral("Câmara:")));

    date->setFocus();
    date->selectAll();
    QTest::keyClick(date, Qt::Key_Delete);
    EXPECT_TRUE(date->text().trimmed().isEmpty()) << date->text().toStdString();
    // Remembers the binds of the print above, so that answering "Não" can be shown to have run no
    // further report: the last binds must still be these.
    const QJsonObject before = lastMasterBinds();

    // The user is asked first; "Não" runs nothing and goes back to the date.
    auto answer = [](QMessageBox::StandardButton button, QString& text) {
        // Builds and starts a script that answers the question once. It is held by a unique_ptr
        // because a QObject can be neither copied nor moved, and it has to outlive this lambda to
        // run during the click. The text is written through a reference, so the caller's string
        // must live as long as the script.
        auto script = std::make_unique<UiScript>();
        script->waitFor(QStringLiteral("the empty date question"), [] { return messageBox(QStringLiteral("emptyDateQuestion")) != nullptr; })
            .act(QStringLiteral("answer it"), [button, &text] {
                QMessageBox* box = messageBox(QStringLiteral("emptyDateQuestion"));
                text = box->text();
                box->button(button)->click();
            });
        script->start();
        return script;
    };
    QString question;
    // The script must be running before the click, since the question blocks inside the click
    // until somebody answers it.
    const auto no = answer(QMessageBox::No, question);
    control<QAbstractButton>(screen, QStringLiteral("B_Imprime"))->click();
    no->waitUntilDone();
    ASSERT_TRUE(no->failure().isEmpty()) << no->failure().toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("data do abate está vazia"))) << question.toStdString();
    EXPECT_EQ(lastMasterBinds(), before) << "no report ran";
    // Asks the screen for its own focus widget, which holds even while the window is not the
    // active one; the application-wide focus could be null right after a message box closes.
    EXPECT_EQ(screen->focusWidget(), date);

    // "Sim": the report for no date, one page without a chamber.
    const auto yes = answer(QMessageBox::Yes, question);
    // The answering script is already running when the print starts, so the question is answered
    // on the way and the print goes on to its dialog.
    const QStringList pages = printFromScreen(screen);
    EXPECT_TRUE(yes->failure().isEmpty()) << yes->failure().toStdString();
    EXPECT_EQ(pages.size(), 1);
    EXPECT_FALSE(joined(pages).contains(QStringLiteral("Câmara:")));
}

TEST_F(SelectionScreenTest, signatureLinesArePrintedExactlyWhenChecked)
{
    connect();
    QWidget* screen = openModelessScreen();
    ASSERT_TRUE(screen);
    auto* signatures = control<QCheckBox>(screen, QStringLiteral("chkExibirAssinatura"));

    // The box is switched on and off again on the same screen. The second print shows that the
    // signature lines follow the present state of the box and are not left over from the report
    // before.
    click(signatures);
    ASSERT_TRUE(signatures->isChecked());
    EXPECT_TRUE(joined(printFromScreen(screen)).contains(Signature));

    click(signatures);
    ASSERT_FALSE(signatures->isChecked());
    EXPECT_FALSE(joined(printFromScreen(screen)).contains(Signature));
}

TEST_F(SelectionScreenTest, thePreviewShowsThePagesOfPhmapRenderAndASecondClickIsDropped)
{
    connect();
    QWidget* screen = openModelessScreen();
    ASSERT_TRUE(screen);
    auto* visualiza = control<QAbstractButton>(screen, QStringLiteral("B_Visualiza"));
    ASSERT_TRUE(visualiza);

    QString status;
    QString printed;
    // Starts at -1 so that a step that never ran cannot be taken for a count of previews.
    int previewsDuringSecondClick = -1;
    bool errorShown = false;
    UiScript script;
    script
        .waitFor(QStringLiteral("the preview with its pages"), previewShowsPages)
        .act(QStringLiteral("print from the preview"),
             [&] {
                 topLevel(QStringLiteral("CF_Preview7"))->findChild<QAbstractButton*>(QStringLiteral("B_Imprime"))->click();
             })
        .waitFor(QStringLiteral("the print dialog"), [] { return openPrintDialog() != nullptr; })
        .act(QStringLiteral("print to the file offered"),
             [&] {
                 // The offered path is read before the dialog is accepted, and an older file of
                 // that name is removed, so the pages compared below can only come from this
                 // print.
                 printed = openPrintDialog()->printer()->outputFileName();
                 QFile::remove(printed);
                 openPrintDialog()->accept();
             })
        .act(QStringLiteral("a second click on Visualiza"),
             [&] {
                 status = topLevel(QStringLiteral("CF_Preview7"))->findChild<QLabel*>(QStringLiteral("L_Status"))->text();
                 // click() calls the button's handler directly, where a simulated mouse event
                 // could be held back by a modal window. The step thus tests the handler's own
                 // guard against a second preview. If one did open, the script would go on inside
                 // its event loop and count 2.
                 visualiza->click();
                 previewsDuringSecondClick = topLevels(QStringLiteral("CF_Preview7")).size();
                 errorShown = messageBox(QStringLiteral("EventLoopErrorBox")) != nullptr;
             })
        .act(QStringLiteral("close the preview"), [&] {
            topLevel(QStringLiteral("CF_Preview7"))->findChild<QAbstractButton*>(QStringLiteral("B_Sair"))->click();
        });
    script.start();
    visualiza->click();
    script.waitUntilDone();
    ASSERT_TRUE(script.failure().isEmpty()) << script.failure().toStdString();
    // One preview and no error box together mean that the second click was dropped quietly,
    // neither obeyed nor answered with an error.
    EXPECT_EQ(previewsDuringSecondClick, 1);
    EXPECT_FALSE(errorShown);
    EXPECT_TRUE(screen->isVisible());

    const QStringList previewPages = pdfPages(printed);
    ASSERT_FALSE(previewPages.isEmpty());
    // Ties the preview to the print: the number of pages in the status text has to be the number
    // of pages in the file printed from it. For three pages the text is "Página 1 de 3".
    EXPECT_EQ(status, QStringLiteral("Página 1 de %1").arg(previewPages.size()));

    // The same choices made by phmap-render: the first line, today, "Todas", by origin, no
    // signatures.
    const QString blockFile = m_dir.filePath(QStringLiteral("block.txt"));
    QFile block(blockFile);
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    // The block is written to a file and closed before the tool is started, so that the tool finds
    // all of it on disk.
    block.write(m_database->block({QStringLiteral("DEFAULT COMPANY=1")}));
    block.close();
    const QString rendered = m_dir.filePath(QStringLiteral("render.pdf"));
    // The workstation's number format is the test process's (pt_BR): the same for phmap-render.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("pt_BR.UTF-8"));
    phmap::test::runTool(QStringLiteral(PHMAP_RENDER_PATH),
                         {QStringLiteral("--block"), blockFile, QStringLiteral("--date"),
                          QDate::currentDate().toString(Qt::ISODate), QStringLiteral("--pdf"), rendered},
                         environment);
    const QStringList renderedPages = pdfPages(rendered);
    // Fatal on purpose: the loop below indexes both lists by the same number and would run past
    // the end of the shorter one.
    ASSERT_EQ(previewPages.size(), renderedPages.size());
    for (int i = 0; i < previewPages.size(); ++i)
        EXPECT_EQ(previewPages.at(i).toStdString(), renderedPages.at(i).toStdString()) << "page " << i + 1;
}

TEST_F(SelectionScreenTest, aDatabaseErrorInAHandlerIsShownAndTheScreenStaysUsable)
{
    connect();
    QWidget* screen = openModelessScreen();
    ASSERT_TRUE(screen);

    // The next statement on the file, the master query of the print, fails.
    m_database->failStatement(1);
    QString message;
    UiScript script;
    // The error is expected in a message box, not as an exception in the test: the click is
    // handled in an event handler, from which the module reports it on the screen. The box blocks
    // the click until the script accepts it.
    script.waitFor(QStringLiteral("the error message"), [] { return messageBox(QStringLiteral("EventLoopErrorBox")) != nullptr; })
        .act(QStringLiteral("read and close it"), [&] {
            QMessageBox* box = messageBox(QStringLiteral("EventLoopErrorBox"));
            message = box->text();
            box->accept();
        });
    script.start();
    control<QAbstractButton>(screen, QStringLiteral("B_Imprime"))->click();
    script.waitUntilDone();
    ASSERT_TRUE(script.failure().isEmpty()) << script.failure().toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("ORA-03113"))) << message.toStdString();
    // The error must leave the screen open. The print that follows shows that the failure was
    // spent on one statement and that the screen can query again.
    EXPECT_TRUE(screen->isVisible());

    // The next click runs normally.
    EXPECT_TRUE(joined(printFromScreen(screen)).contains(QStringLiteral("Câmara:")));
}

TEST_F(SelectionScreenTest, aFailingShowHandlerReachesTheHostAndLeavesNoScreen)
{
    connect();
    // The first statement reads the server clock; the second, the production lines, fails.
    m_database->failStatement(2);
    std::string error;
    try {
        // The modal call is made without a script, because the failure comes before the screen
        // could wait for a user. If the statement did not fail, the call would stay in the
        // screen's event loop.
        host().exFRMapaRegistroPHV12(true);
    } catch (const std::exception& e) {
        error = e.what();
    }
    // If nothing was thrown, error is still empty, find() gives npos and the check fails, so the
    // test needs no separate flag for the exception.
    EXPECT_NE(error.find("ORA-03113"), std::string::npos) << error;
    // Hidden screens are counted as well, so a screen that was built and then abandoned by the
    // exception would be noticed.
    EXPECT_EQ(screensAlive(), 0);
}

// The choices of one screen are the next screen's, kept for the user, except the date, which
// always opens on today; a remembered line that no longer exists gives way to the first line.
TEST_F(SelectionScreenTest, aNewScreenOpensOnTheLastChoicesButOnToday)
{
    connect();
    // One snapshot for each run of the modal screen, in order: the defaults, the restored choices,
    // and the choices with an unknown line.
    std::vector<ScreenState> states;
    QStringList lines;
    // Opens a modal screen, takes its state, changes the choices if asked, and closes it. The
    // fatal check inside ends this lambda and not the test, so the caller checks the number of
    // snapshots before it reads one by index.
    auto runModal = [&](bool change) {
        UiScript script;
        script.waitFor(QStringLiteral("the screen"), [] { return topLevel(ScreenName) != nullptr; })
            .act(QStringLiteral("look, change every choice, then Sair"), [&] {
                QWidget* screen = topLevel(ScreenName);
                // Taken before anything is changed: the snapshot is what the screen opened with,
                // and the changes made after it show in the next run's snapshot.
                states.push_back(ScreenState::of(screen));
                auto* list = control<QComboBox>(screen, QStringLiteral("DBLookupComboBoxLinha"));
                lines = {list->itemText(0), list->itemText(1)};
                if (change) {
                    EXPECT_TRUE(chooseInList(list, lines.at(1)));
                    click(control<QRadioButton>(screen, QStringLiteral("rdgDestino")));
                    click(control<QRadioButton>(screen, QStringLiteral("rgSituacaoItem0")));
                    click(control<QCheckBox>(screen, QStringLiteral("chkExibirAssinatura")));
                    // A day far in the past, so that a date wrongly carried over to the next
                    // screen could not be mistaken for today.
                    control<QDateEdit>(screen, QStringLiteral("cxDateEditDataAbate"))->setDate(QDate(2020, 1, 2));
                }
                control<QAbstractButton>(screen, QStringLiteral("B_Sair"))->click();
            });
        script.start();
        host().exFRMapaRegistroPHV12(true);
        ASSERT_TRUE(script.failure().isEmpty()) << script.failure().toStdString();
        // A modal screen is gone when the call returns.
        EXPECT_EQ(screensAlive(), 0);
    };
    runModal(true);
    // This run changes nothing, yet closing the screen keeps its choices again, so the third run
    // also depends on the restored values having been kept unaltered.
    runModal(false);
    ASSERT_EQ(states.size(), 2u);
    expectDefaults(states[0], lines.at(0));
    const ScreenState& restored = states[1];
    EXPECT_EQ(restored.line, lines.at(1));
    EXPECT_EQ(restored.date, QDate::currentDate());
    // These values are all different from the defaults checked in the first snapshot, so none of
    // them can be right by accident.
    EXPECT_TRUE(restored.conforme);
    EXPECT_FALSE(restored.procedencia);
    EXPECT_TRUE(restored.destinationListShown);
    EXPECT_TRUE(restored.signatures);

    // The line kept is no longer there: the first line, the other choices as kept.
    QSettings(m_dir.filePath(QStringLiteral(".config/phmap/preferences.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("TF_RMapaRegistroPHV12/ProductionLine"), 987654);
    // The temporary QSettings above is destroyed at the end of its statement, which writes the
    // changed line id out before this screen reads the preferences.
    runModal(false);
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[2].line, lines.at(0));
    // An unknown line resets the line alone: the other choices must come back as they were stored.
    EXPECT_TRUE(states[2].conforme);
    EXPECT_TRUE(states[2].signatures);
}

TEST_F(SelectionScreenTest, twoModelessScreensAreOpenAtOnce)
{
    connect();
    QWidget* first = openModelessScreen();
    QWidget* second = openModelessScreen();
    ASSERT_TRUE(first && second);
    // Two different pointers and two visible windows: the second call has to build a screen of its
    // own instead of raising the first.
    EXPECT_NE(first, second);
    EXPECT_EQ(topLevels(ScreenName).size(), 2);

    // Closing one deletes it and leaves the other open.
    control<QAbstractButton>(first, QStringLiteral("B_Sair"))->click();
    // The closed screen is deleted through a deferred delete event, which processEvents() does not
    // deliver. Sending it explicitly makes the count below independent of when control returns to
    // an event loop.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(screensAlive(), 1);
    EXPECT_TRUE(second->isVisible());
}

// The clock check of a modal call. The server clock is pinned relative to a whole second T of
// the local clock, and the call is made just after T (the local clock then reads T plus a few
// tens of milliseconds): a server at T + 3 h differs by just under 3 h, one at T + 3 h + 1 s by
// just over; behind the local clock, T + 1 s - 3 h is just under and T - 3 h just over.
struct ClockCase {
    const char* name;
    // The pinned server clock minus T, in seconds; negative when the server is behind the local
    // clock.
    qint64 serverFromTSeconds;
    // Whether the modal call is expected to open the screen; otherwise the clock warning must
    // appear in its place.
    bool opens;
};

class ClockCheckTest : public HostTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockCheckTest, modalScreenOpensOnlyWithinThreeHours)
{
    const ClockCase& c = GetParam();
    connect();

    bool screenSeen = false;
    QString warning;
    int warningButtons = 0;
    // One script covers both outcomes, since the test cannot know beforehand which window will
    // come. It is started in the loop below just before the call, so skipped attempts use up none
    // of its time limit.
    UiScript script(60000);
    script.waitFor(QStringLiteral("the screen or the warning"),
                   [] { return topLevel(ScreenName) || messageBox(QStringLiteral("ClockWarning")); })
        .act(QStringLiteral("close it"), [&] {
            if (QWidget* screen = topLevel(ScreenName)) {
                screenSeen = true;
                control<QAbstractButton>(screen, QStringLiteral("B_Sair"))->click();
            } else if (QMessageBox* box = messageBox(QStringLiteral("ClockWarning"))) {
                warning = box->text();
                // The number of buttons is noted to show that the warning only informs: with a
                // single button the user has no way to open the screen in spite of it.
                warningButtons = box->buttons().size();
                box->button(QMessageBox::Ok)->click();
            }
        });

    // Up to a few tries, in case the machine stalls between the pin and the call.
    bool called = false;
    for (int attempt = 0; attempt < 5 && !called; ++attempt) {
        QDateTime now = QDateTime::currentDateTime();
        // Rounds up to a whole second between one and two seconds away: at 10:00:00.400 it adds
        // 1600 ms and gives 10:00:02.000. That leaves at least a second for pinning the clock
        // before T comes.
        const QDateTime t = now.addMSecs(2000 - now.time().msec()); // a whole second ahead
        m_database->pinClock(t.addSecs(c.serverFromTSeconds));
        // Waits until 20 ms past T. For a server at T - 3 h the difference is three hours plus the
        // time since T, so the call must not come before T or exactly on it.
        while ((now = QDateTime::currentDateTime()) < t.addMSecs(20))
            QThread::msleep(5);
        // Too late for a clear result, so a new T is chosen. The cases with one second to spare
        // hold while the call comes less than a second after T: at T + 0.3 s a server at T + 3 h +
        // 1 s is still 3 h 0.7 s ahead, but at T + 1.2 s it would be under three hours.
        if (now > t.addMSecs(300))
            continue;
        script.start();
        host().exFRMapaRegistroPHV12(true);
        called = true;
    }
    // Tells a slow machine apart from a wrong clock check, which would show in the expectations
    // below.
    ASSERT_TRUE(called) << "the machine was too slow to call within 300 ms of the pinned second";
    script.waitUntilDone();
    ASSERT_TRUE(script.failure().isEmpty()) << script.failure().toStdString();
    EXPECT_EQ(screenSeen, c.opens);
    if (!c.opens) {
        EXPECT_EQ(warning, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        EXPECT_EQ(warningButtons, 1);
    }
    // Holds for both outcomes: a refused call must not leave a hidden screen behind either.
    EXPECT_EQ(screensAlive(), 0);
}

constexpr qint64 ThreeHours = 3 * 3600;

// The offsets are 10800 and 10801 seconds ahead, and 10799 and 10800 behind. The two sides differ
// by a second because the local clock is slightly past T at the call, which shortens the distance
// to a server ahead and lengthens it to one behind. The last argument makes the case names part of
// the test names, so they may hold nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Clocks, ClockCheckTest,
    ::testing::Values(ClockCase{"serverThreeHoursAhead", ThreeHours, true},
                      ClockCase{"serverThreeHoursAndOneSecondAhead", ThreeHours + 1, false},
                      ClockCase{"serverThreeHoursBehind", 1 - ThreeHours, true},
                      ClockCase{"serverThreeHoursAndOneSecondBehind", -ThreeHours, false}),
    [](const ::testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

TEST_F(HostTest, aModelessCallWithTheClockADayOffOpensTheScreen)
{
    connect();
    // A whole day is far beyond the three hours allowed to a modal call, so the screen can open
    // here only because the modeless call does not refuse on the clock.
    m_database->pinClock(QDateTime::currentDateTime().addDays(1));
    host().exFRMapaRegistroPHV12(false);
    EXPECT_EQ(topLevels(ScreenName).size(), 1);
}

} // namespace

namespace {

class KeyboardTest : public SelectionScreenTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since connect() and the screen rely on what it prepares. A
        // fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // pointers below without checking them.
        SelectionScreenTest::SetUp();
        connect();
        screen = openModelessScreen();
        ASSERT_TRUE(screen);
        screen->activateWindow();
        // Until the window is active the application has no focus widget, and press() would have
        // nowhere to send its keys.
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
        date = control<QDateEdit>(screen, QStringLiteral("cxDateEditDataAbate"));
        // The line edit inside the date field, needed to place the caret and to click at a point
        // of the text, which QDateEdit does not offer itself.
        edit = date->findChild<QLineEdit*>();
        ASSERT_TRUE(date && edit);
    }
    // Into the date field as Tab brings the user there, on today's date.
    void enterDate()
    {
        // Resets the text as well, so each round of typing starts from the same content whatever
        // the round before left there.
        date->setDate(QDate::currentDate());
        date->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(date->hasFocus());
    }
    // The three pointers belong to the screen and its children, so the fixture does not delete
    // them.
    QWidget* screen = nullptr;
    QDateEdit* date = nullptr;
    QLineEdit* edit = nullptr;
};

TEST_F(KeyboardTest, theDateIsTypedOverFromWhereverTheCaretIs)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    struct Case {
        // Names the case in a failure message, as all of them run in one test.
        const char* name;
        std::function<void()> start;
        QString typed, shown;
    };
    // The first three cases type a whole date, the last two part of one. If today is 05/02/2026,
    // typing 03 on the month keeps "05/" and "/2026" and gives 05/03/2026. Typing 1 with the caret
    // on the separator steps over it and replaces the first digit of the month, which gives
    // 05/12/2026.
    const Case cases[] = {
        {"Home", [] { press(Qt::Key_Home); }, QStringLiteral("14122026"), QStringLiteral("14/12/2026")},
        {"a click at the start", [&] { QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(3, edit->height() / 2)); },
         QStringLiteral("01022027"), QStringLiteral("01/02/2027")},
        {"Ctrl+A", [] { press(Qt::Key_A, Qt::ControlModifier); }, QStringLiteral("25122025"), QStringLiteral("25/12/2025")},
        {"the caret on the month", [&] { edit->deselect(); edit->setCursorPosition(3); }, QStringLiteral("03"),
         today.left(3) + QStringLiteral("03") + today.mid(5)},
        {"the caret on a separator", [&] { edit->deselect(); edit->setCursorPosition(2); }, QStringLiteral("1"),
         today.left(3) + QStringLiteral("1") + today.mid(4)},
    };
    for (const Case& c : cases) {
        enterDate();
        c.start();
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        EXPECT_EQ(date->text(), c.shown) << c.name;
        // The value is checked besides the text, because a field could show what was typed and
        // still hold the date from before.
        EXPECT_EQ(date->date(), QDate::fromString(c.shown, QStringLiteral("dd/MM/yyyy"))) << c.name;
    }

    // The report is asked for the date typed.
    enterDate();
    press(Qt::Key_Home);
    QTest::keyClicks(date, QStringLiteral("14122026"));
    printFromScreen(screen);
    // Compares the beginning of the bound value, so a time of day after the date does not matter.
    EXPECT_TRUE(lastMasterBinds().value(QStringLiteral("DATA_ABATE")).toString().startsWith(QStringLiteral("2026-12-14")))
        << lastMasterBinds().value(QStringLiteral("DATA_ABATE")).toString().toStdString();
}

TEST_F(KeyboardTest, aDateThatIsNoDateIsRefusedWithAMessageAndNoReportRuns)
{
    // Answers the message boxes that come up and collects their texts, so the size of the list is
    // the number of messages shown so far.
    MessageBoxAnswerer answers;
    // Lets queued messages open and be answered. The message took the activation; the user is back
    // on the screen after answering it.
    auto settle = [&] {
        // The wait comes before the activation, since a message that opens later would take the
        // activation away again.
        QTest::qWait(150);
        screen->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen));
    };
    enterDate();
    press(Qt::Key_Home);
    QTest::keyClicks(date, QStringLiteral("31022026"));
    // The impossible date has to stay in the field as typed, so that the user sees what the
    // message is about and can correct it.
    EXPECT_EQ(date->text(), QStringLiteral("31/02/2026"));

    // Leaving by Tab: refused, said, the focus stays.
    press(Qt::Key_Tab);
    settle();
    // Fatal because the next line reads the first text, which does not exist if no message came.
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts.at(0).contains(QStringLiteral("\"31/02/2026\" não é uma data válida"))) << answers.texts.at(0).toStdString();
    EXPECT_EQ(screen->focusWidget(), date);
    EXPECT_EQ(date->text(), QStringLiteral("31/02/2026")) << "never turned into another date";

    // Asking for the report: the same, and no statement runs.
    control<QAbstractButton>(screen, QStringLiteral("B_Visualiza"))->click();
    settle();
    EXPECT_EQ(answers.texts.size(), 2);
    EXPECT_EQ(topLevel(QStringLiteral("CF_Preview7")), nullptr);
    // No report has run in this test yet, so any bind value at all would mean that a query was
    // sent with the refused date.
    EXPECT_TRUE(lastMasterBinds().isEmpty());

    // An incomplete date, left with Enter.
    press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(date, QStringLiteral("1512"));
    // The four blanks are the year not yet typed: the field keeps its places and does not fill in
    // the current year.
    EXPECT_EQ(date->text(), QStringLiteral("15/12/    "));
    press(Qt::Key_Return);
    settle();
    ASSERT_EQ(answers.texts.size(), 3);
    EXPECT_EQ(screen->focusWidget(), date);

    // Completed, one Tab leaves the field.
    QTest::keyClicks(date, QStringLiteral("2026"));
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), QStringLiteral("rdgProcedencia"));
    EXPECT_EQ(date->date(), QDate(2026, 12, 15));
    // Gives a late message the time to appear before the count is checked: a completed date must
    // add none to the three.
    settle();
    EXPECT_EQ(answers.texts.size(), 3);
}

// Alt+V from the date field: the preview, and after it the focus back in the date field.
TEST_F(KeyboardTest, theFocusIsBackWhereTheUserLeftItAfterThePreview)
{
    enterDate();
    bool previewHadTheFocus = false;
    UiScript script;
    script.waitFor(QStringLiteral("the preview with its pages"), previewShowsPages)
        .act(QStringLiteral("close it with Esc"), [&] {
            QWidget* preview = topLevel(QStringLiteral("CF_Preview7"));
            // Compares the window of the focused widget, because the focus is usually on a child
            // of the preview and not on the preview itself.
            previewHadTheFocus = QApplication::focusWidget() && QApplication::focusWidget()->window() == preview;
            press(Qt::Key_Escape);
        });
    script.start();
    // The shortcut is sent to the date field, which must let it through to the button instead of
    // taking the V as input.
    press(Qt::Key_V, Qt::AltModifier);
    script.waitUntilDone();
    ASSERT_TRUE(script.failure().isEmpty()) << script.failure().toStdString();
    EXPECT_TRUE(previewHadTheFocus);
    // The date field never lost its place as the screen's focus widget, or got it back; a shortcut
    // must not leave the focus on the button it triggers.
    EXPECT_EQ(screen->focusWidget(), date);
}

TEST_F(KeyboardTest, tabEntersARadioGroupOnItsChoiceAndArrowsMoveWithinIt)
{
    enterDate();
    press(Qt::Key_Return); // the Enter rule moves as Tab does
    EXPECT_EQ(focusedName(), QStringLiteral("rdgProcedencia"));
    // A single Tab passes rdgDestino, the other button of this group, and the hidden cmbDestino,
    // and stops at the checked button of the next group.
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), QStringLiteral("rgSituacaoItem2")) << "on \"Todas\", the choice";
    // An arrow key moves the focus and the choice together, which is why the button is checked for
    // both.
    press(Qt::Key_Up);
    EXPECT_EQ(focusedName(), QStringLiteral("rgSituacaoItem1"));
    EXPECT_TRUE(control<QRadioButton>(screen, QStringLiteral("rgSituacaoItem1"))->isChecked());
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), QStringLiteral("chkExibirAssinatura"));
    // Going back enters the group at the choice just made, not at its last button, which is where
    // plain tab order would stop.
    press(Qt::Key_Backtab);
    EXPECT_EQ(focusedName(), QStringLiteral("rgSituacaoItem1"));

    // Choosing "Destino" with an arrow shows its list, the next stop after the group.
    press(Qt::Key_Backtab);
    EXPECT_EQ(focusedName(), QStringLiteral("rdgProcedencia"));
    press(Qt::Key_Down);
    EXPECT_EQ(focusedName(), QStringLiteral("rdgDestino"));
    EXPECT_TRUE(control<QComboBox>(screen, QStringLiteral("cmbDestino"))->isVisible());
    // The same key that passed over cmbDestino before now stops on it, since the arrow has made it
    // visible.
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), QStringLiteral("cmbDestino"));
    press(Qt::Key_Backtab);
    EXPECT_EQ(focusedName(), QStringLiteral("rdgDestino"));
}

TEST_F(KeyboardTest, theCalendarsHojeButtonChoosesToday)
{
    // An old date, so that today in the field afterwards can only come from the button.
    date->setDate(QDate(2020, 1, 2));
    auto* button = screen->findChild<QPushButton*>(QStringLiteral("todayButton"));
    // Falls back to a search through all widgets of the application. A candidate must have a
    // parent and must not be a window itself, which leaves buttons embedded in some other window.
    if (!button) // the calendar lives in its own drop-down window
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QStringLiteral("todayButton") && w->window() != w && w->parentWidget())
                button = qobject_cast<QPushButton*>(w);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("Hoje"));
    // A click on the drop-down arrow opens the calendar.
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 6, date->height() / 2));
    // Polls for up to two seconds (100 times 20 ms), running events in between so that the
    // calendar can open.
    for (int i = 0; i < 100 && !button->isVisible(); ++i)
        QTest::qWait(20);
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(date->date(), QDate::currentDate());
    EXPECT_FALSE(button->isVisible()) << "the calendar closes";
}

TEST_F(SelectionScreenTest, qtsOwnDialogsSpeakPortuguese)
{
    connect();
    QWidget* screen = openModelessScreen();
    ASSERT_TRUE(screen);
    QStringList buttons;
    UiScript script;
    script.waitFor(QStringLiteral("the print dialog"), [] { return openPrintDialog() != nullptr; })
        .act(QStringLiteral("read its buttons and cancel"), [&] {
            for (QAbstractButton* b : openPrintDialog()->findChildren<QAbstractButton*>())
                if (b->isVisible())
                    buttons << b->text().remove(QLatin1Char('&'));
            // Cancelling ends the click on B_Imprime without writing a file.
            openPrintDialog()->reject();
        });
    script.start();
    control<QAbstractButton>(screen, QStringLiteral("B_Imprime"))->click();
    script.waitUntilDone();
    ASSERT_TRUE(script.failure().isEmpty()) << script.failure().toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Imprimir"))) << buttons.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Cancelar"))) << buttons.join(QLatin1Char('|')).toStdString();
}

// A host that gave Qt's windows a language of its own keeps it.
class HostTranslator : public QTranslator {
public:
    QString translate(const char*, const char* source, const char* = nullptr, int = -1) const override
    {
        // Knows one word, whatever the context. The null string for all others tells Qt that there
        // is no translation here, and the lookup goes on to the next translator or ends with the
        // source text.
        return QByteArray(source) == "Cancel" ? QStringLiteral("Abbrechen") : QString();
    }
    // A translator without a loaded file counts as empty; this one has to declare that it holds a
    // translation.
    bool isEmpty() const override { return false; }
};

TEST_F(SelectionScreenTest, aHostsTranslationOfQtIsLeftAlone)
{
    HostTranslator host;
    // Installed before connect(), so the module meets a host that already has a language when it
    // starts.
    QCoreApplication::installTranslator(&host);
    connect();
    // "Save" has no translation in the host's translator. Getting the English source back shows
    // that the module did not add a Portuguese one behind it, as it would have if "Save" came back
    // changed.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Save"), QStringLiteral("Save"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    // Translators apply to the whole application, and this one is a local object, so it is taken
    // out before it goes out of scope and before another test runs.
    QCoreApplication::removeTranslator(&host);
}

TEST_F(SelectionScreenTest, salvaPdfOffersTheReportLineAndDateAndWritesTheReport)
{
    connect();
    QWidget* screen = openModelessScreen();
    ASSERT_TRUE(screen);
    const QString line = control<QComboBox>(screen, QStringLiteral("DBLookupComboBoxLinha"))->currentText();
    const QString saved = m_dir.filePath(QStringLiteral("salvo.pdf"));
    QString offered;
    UiScript script;
    script
        .waitFor(QStringLiteral("the preview with its pages"), previewShowsPages)
        .act(QStringLiteral("Ctrl+S"), [] { press(Qt::Key_S, Qt::ControlModifier); })
        .waitFor(QStringLiteral("the file dialog"),
                 [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; })
        .act(QStringLiteral("save under another name"), [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // value(0) gives an empty string when nothing is selected, so a missing proposal shows
            // up in the comparison at the end and does not crash the step.
            offered = dialog->selectedFiles().value(0);
            // The user types the whole path into the file name field.
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(saved);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object, which takes the same path as the dialog's own button.
            QMetaObject::invokeMethod(dialog, "accept");
        })
        .waitFor(QStringLiteral("the file"), [&] {
            // Looked at on each tick while waiting: if saving failed, the text of the error box
            // goes into the test's output, which otherwise would just say that the file never
            // came.
            if (QMessageBox* box = messageBox(QStringLiteral("EventLoopErrorBox")))
                ADD_FAILURE() << box->text().toStdString();
            return QFile::exists(saved);
        })
        .act(QStringLiteral("close the preview"), [] {
            topLevel(QStringLiteral("CF_Preview7"))->findChild<QAbstractButton*>(QStringLiteral("B_Sair"))->click();
        });
    script.start();
    control<QAbstractButton>(screen, QStringLiteral("B_Visualiza"))->click();
    script.waitUntilDone();
    ASSERT_TRUE(script.failure().isEmpty()) << script.failure().toStdString();
    // The offer is made of the folder, the report's title, the line and the ISO date, for example
    // "Checagem de pH - (line) - 2026-12-14.pdf". ISO order avoids the slashes of the date on the
    // screen, which cannot be part of a file name.
    EXPECT_EQ(offered, m_dir.filePath(QStringLiteral("Documents/Checagem de pH - %1 - %2.pdf")
                                          .arg(line, QDate::currentDate().toString(Qt::ISODate))));
    // Reading the title back from the saved file shows that it is a complete PDF of this report
    // and not just a file that exists.
    EXPECT_TRUE(joined(pdfPages(saved)).contains(QStringLiteral("Checagem de pH das Carcaças")));
}

} // namespace
