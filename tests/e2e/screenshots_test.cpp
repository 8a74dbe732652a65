// Pictures of the selection screen and of the preview of the demo report, as the module draws
// them, for looking at: written as PNG files into PHMAP_SCREENSHOT_DIR, named after the screen's
// device pixel ratio (selection-screen@2x.png). CTest runs this twice, on an offscreen screen of
// ratio 1 and of ratio 2.
#include "tests/e2e/e2e_support.h"
#include "tests/support/screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QPrintDialog>

namespace {

void save(QWidget* widget, const QString& name)
{
    // A fatal assertion in a void helper returns from the helper alone: a null widget is recorded
    // as a failure and the calling test or script step goes on.
    ASSERT_TRUE(widget) << name.toStdString();
    phmap::test::saveScreenshot(*widget, name, QStringLiteral(PHMAP_SCREENSHOT_DIR));
}

TEST_F(HostTest, picturesOfTheSelectionScreenAndThePreview)
{
    connect();
    host().exFRMapaRegistroPHV12(false);
    QWidget* screen = topLevel(QStringLiteral("TF_RMapaRegistroPHV12"));
    ASSERT_TRUE(screen);
    // Lets the pending show, layout and paint events run before the picture is taken.
    QApplication::processEvents();
    save(screen, QStringLiteral("selection-screen"));

    // The date field's calendar, opened with Alt+Down: six weeks, the weekday row and "Hoje".
    auto* date = screen->findChild<QDateEdit*>(QStringLiteral("cxDateEditDataAbate"));
    ASSERT_TRUE(date);
    screen->activateWindow();
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget* calendar = date->calendarWidget();
    // The popup opens through the event loop, so its state is polled with events running instead
    // of being read once.
    QTRY_VERIFY(calendar->isVisible());
    // The calendar is a child of its drop-down, so window() puts the whole popup in the picture.
    save(calendar->window(), QStringLiteral("date-calendar"));
    QTest::keyClick(calendar, Qt::Key_Escape);
    QTRY_VERIFY(!calendar->isVisible());

    auto* destino = screen->findChild<QAbstractButton*>(QStringLiteral("rdgDestino"));
    ASSERT_TRUE(destino);
    destino->click();
    QApplication::processEvents();
    save(screen, QStringLiteral("selection-screen-destino"));

    // The script is filled and started before the click on B_Visualiza further down, because its
    // steps have to run while that click is being handled.
    UiScript script;
    script
        .waitFor(QStringLiteral("the preview with its pages"), previewShowsPages)
        .act(QStringLiteral("take the picture at page width"),
             [] { save(topLevel(QStringLiteral("CF_Preview7")), QStringLiteral("preview")); })
        .act(QStringLiteral("whole page"),
             [] {
                 auto* zoom = topLevel(QStringLiteral("CF_Preview7"))->findChild<QComboBox*>(QStringLiteral("AdrockComboBox1"));
                 const int item = zoom->findText(QStringLiteral("Página Inteira"));
                 // Changing the index from code does not emit activated, which Qt keeps for a
                 // choice made by the user, so the signal is emitted by hand after it. findText
                 // matches the caption as displayed and gives -1 when there is no such item.
                 zoom->setCurrentIndex(item);
                 emit zoom->activated(item); // as when the user picks it
                 QApplication::processEvents();
             })
        .act(QStringLiteral("take the picture of the whole page"),
             [] { save(topLevel(QStringLiteral("CF_Preview7")), QStringLiteral("preview-whole-page")); })
        .act(QStringLiteral("find an ear tag's digits with the find bar"),
             [] {
                 QWidget* preview = topLevel(QStringLiteral("CF_Preview7"));
                 // The shortcut goes to the child that has the focus in the preview, as a real key
                 // press would.
                 QTest::keyClick(preview->focusWidget(), Qt::Key_F, Qt::ControlModifier);
                 QTest::keyClicks(preview->findChild<QLineEdit*>(QStringLiteral("FindText")), QStringLiteral("Lote"));
                 QApplication::processEvents();
                 save(preview, QStringLiteral("preview-find-bar"));
                 // Escape comes after the picture, so that the find bar is in it and the next step
                 // starts from the page field without the search text being edited.
                 QTest::keyClick(preview->findChild<QLineEdit*>(QStringLiteral("FindText")), Qt::Key_Escape);
             })
        .act(QStringLiteral("a four-digit page number in the page field"),
             [] {
                 QWidget* preview = topLevel(QStringLiteral("CF_Preview7"));
                 auto* field = preview->findChild<QLineEdit*>(QStringLiteral("NumEdit1"));
                 field->setFocus();
                 // Selecting the old number makes the typed digits replace it: with 1 in the
                 // field, typing 1000 leaves 1000 and not 11000. No Enter follows, so the picture
                 // shows the field while it is being edited.
                 field->selectAll();
                 QTest::keyClicks(field, QStringLiteral("1000"));
                 QApplication::processEvents();
                 save(preview->findChild<QWidget*>(QStringLiteral("Panel2")), QStringLiteral("page-field-four-digits"));
             })
        .act(QStringLiteral("close the preview"), [] {
            topLevel(QStringLiteral("CF_Preview7"))->findChild<QAbstractButton*>(QStringLiteral("B_Sair"))->click();
        });
    script.start();
    screen->findChild<QAbstractButton*>(QStringLiteral("B_Visualiza"))->click();
    script.waitUntilDone();
    EXPECT_TRUE(script.failure().isEmpty()) << script.failure().toStdString();
}

} // namespace
