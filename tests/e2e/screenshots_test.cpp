// Pictures of the selection screen and of the preview of the demo report, as the module draws
// them, for looking at: written as PNG files into PHMAP_SCREENSHOT_DIR, named after the screen's
// device pixel ratio (selection-screen@2x.png). CTest runs this twice, on an offscreen screen of
// ratio 1 and of ratio 2.
#include "tests/e2e/e2e_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QPixmap>
#include <QPrintDialog>

namespace {

QString shotPath(const QString& name, const QWidget* widget)
{
    QDir().mkpath(QStringLiteral(PHMAP_SCREENSHOT_DIR));
    return QDir(QStringLiteral(PHMAP_SCREENSHOT_DIR))
        .filePath(QStringLiteral("%1@%2x.png").arg(name).arg(widget->devicePixelRatio()));
}

void save(QWidget* widget, const QString& name)
{
    const QPixmap picture = widget->grab();
    EXPECT_EQ(picture.devicePixelRatio(), widget->devicePixelRatio());
    EXPECT_TRUE(picture.save(shotPath(name, widget), "PNG")) << shotPath(name, widget).toStdString();
}

TEST_F(HostTest, picturesOfTheSelectionScreenAndThePreview)
{
    connect();
    host().exFRMapaRegistroPHV12(false);
    QWidget* screen = topLevel(QStringLiteral("TF_RMapaRegistroPHV12"));
    ASSERT_TRUE(screen);
    QApplication::processEvents();
    save(screen, QStringLiteral("selection-screen"));

    auto* destino = screen->findChild<QAbstractButton*>(QStringLiteral("rdgDestino"));
    ASSERT_TRUE(destino);
    destino->click();
    QApplication::processEvents();
    save(screen, QStringLiteral("selection-screen-destino"));

    UiScript script;
    script
        .waitFor(QStringLiteral("the preview with its pages"), previewShowsPages)
        .act(QStringLiteral("take the picture at page width"),
             [] { save(topLevel(QStringLiteral("CF_Preview7")), QStringLiteral("preview")); })
        .act(QStringLiteral("whole page"),
             [] {
                 auto* zoom = topLevel(QStringLiteral("CF_Preview7"))->findChild<QComboBox*>(QStringLiteral("AdrockComboBox1"));
                 const int item = zoom->findText(QStringLiteral("Página Inteira"));
                 zoom->setCurrentIndex(item);
                 emit zoom->activated(item); // as when the user picks it
                 QApplication::processEvents();
             })
        .act(QStringLiteral("take the picture of the whole page"),
             [] { save(topLevel(QStringLiteral("CF_Preview7")), QStringLiteral("preview-whole-page")); })
        .act(QStringLiteral("find an ear tag's digits with the find bar"),
             [] {
                 QWidget* preview = topLevel(QStringLiteral("CF_Preview7"));
                 QTest::keyClick(preview->focusWidget(), Qt::Key_F, Qt::ControlModifier);
                 QTest::keyClicks(preview->findChild<QLineEdit*>(QStringLiteral("FindText")), QStringLiteral("Lote"));
                 QApplication::processEvents();
                 save(preview, QStringLiteral("preview-find-bar"));
                 QTest::keyClick(preview->findChild<QLineEdit*>(QStringLiteral("FindText")), Qt::Key_Escape);
             })
        .act(QStringLiteral("a four-digit page number in the page field"),
             [] {
                 QWidget* preview = topLevel(QStringLiteral("CF_Preview7"));
                 auto* field = preview->findChild<QLineEdit*>(QStringLiteral("NumEdit1"));
                 field->setFocus();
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
