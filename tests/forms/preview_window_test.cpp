// The preview window over a real report of the engine, driven from its page field, its zoom list,
// its buttons and its shortcuts.
#include "forms/beep.h"
#include "forms/flat_button.h"
#include "forms/num_edit.h"
#include "forms/preview_window.h"
#include "forms/print_form.h"
#include "forms/user_settings.h"
#include "platform/report/data_text.h"
#include "platform/report/memory_pipeline.h"
#include "platform/report/report.h"
#include "platform/report/report_font.h"
#include "platform/report/viewer.h"
#include "tests/support/modal_driver.h"
#include "tests/support/screenshot.h"
#include "tests/support/pdf_text.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>
#include <QLabel>
#include <QAbstractButton>
#include <QPointer>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <memory>
#include <gtest/gtest.h>

using namespace phmap;
using report::Viewer;

namespace {

// The preview's part with that object name, or a failed test (nullptr).
template <class T>
T* part(const QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << "no " << name;
    return found;
}

template <class T>
T* part(const QWidget* window, const char* name)
{
    return part<T>(*window, name);
}

// A report of one page per row, counting its runs.
class PagesReport {
public:
    explicit PagesReport(int pages)
    {
        QList<QVariantList> rows;
        for (int i = 1; i <= pages; ++i)
            rows << QVariantList{QStringLiteral("Página de teste %1").arg(i)};
        pipeline.setRows({QStringLiteral("TEXTO")}, rows);
        report.setPipeline(&pipeline);
        report.setMaxDetailsPerPage(1);
        report.pageHeader().setHeightUm(15000);
        report.pageHeader().addLabel(QStringLiteral("Relatório de teste"), QRect(0, 0, 190000, 8000),
                                     report::reportFont(14, true), Qt::AlignHCenter | Qt::AlignTop);
        report.pageFooter().setHeightUm(8000);
        report.pageFooter().addSystemVariable(report::SystemVariable::Kind::PageDescription,
                                              QRect(150000, 0, 40000, 6000), report::reportFont(8),
                                              Qt::AlignRight | Qt::AlignTop);
        report.detail().setHeightUm(20000);
        report.detail().addDataText(QStringLiteral("TEXTO"), QRect(10000, 0, 150000, 8000),
                                    report::reportFont(12));
        report.setBeforePrint([this] { ++runs; });
    }

    report::MemoryPipeline pipeline;
    report::Report report;
    int runs = 0;
};

class PreviewWindow : public ::testing::Test {
protected:
    PreviewWindow() { UserSettings::open()->clear(); } // no zoom or folder kept from another test

    void open(int pages = 3)
    {
        pagesReport = std::make_unique<PagesReport>(pages);
        part<Viewer>(preview, "ppViewer1")->setReport(&pagesReport->report);
        preview.resize(941, 658);
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    }

    QString fieldText() const { return static_cast<const QLineEdit*>(part<TNumEdit>(preview, "NumEdit1"))->text(); }
    int page() const { return part<Viewer>(preview, "ppViewer1")->absolutePageNo(); }
    QScrollBar* vertical() const { return part<Viewer>(preview, "ppViewer1")->verticalScrollBar(); }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mods);
    }
    void typeInField(const QString& digits)
    {
        ASSERT_TRUE(part<TNumEdit>(preview, "NumEdit1")->hasFocus());
        QTest::keyClicks(part<TNumEdit>(preview, "NumEdit1"), digits);
    }

    std::unique_ptr<PagesReport> pagesReport;
    TCF_Preview7 preview;
};

} // namespace

TEST_F(PreviewWindow, openingProducesThePagesOnceInThePageField)
{
    open();
    EXPECT_TRUE(part<TNumEdit>(preview, "NumEdit1")->hasFocus());
    EXPECT_EQ(pagesReport->runs, 1);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(fieldText(), QStringLiteral("1"));
    EXPECT_EQ(part<QLabel>(preview, "L_Status")->text(), part<Viewer>(preview, "ppViewer1")->status());
    EXPECT_FALSE(part<QLabel>(preview, "L_Status")->text().isEmpty());

    // Leaving and re-entering the field does not produce again.
    key(Qt::Key_Tab);
    EXPECT_TRUE(part<QComboBox>(preview, "AdrockComboBox1")->hasFocus());
    QTest::mouseClick(part<TNumEdit>(preview, "NumEdit1"), Qt::LeftButton);
    EXPECT_TRUE(part<TNumEdit>(preview, "NumEdit1")->hasFocus());
    EXPECT_EQ(pagesReport->runs, 1);

    // Shown anew (the show handler runs), the next entry does.
    preview.FormShow();
    key(Qt::Key_Tab);
    EXPECT_EQ(pagesReport->runs, 1);
    key(Qt::Key_Tab);
    EXPECT_TRUE(part<TNumEdit>(preview, "NumEdit1")->hasFocus());
    EXPECT_EQ(pagesReport->runs, 2);
}

// A long report: page 1 is on screen while later pages are still being laid out, the window
// answers the keyboard meanwhile, and closing it stops the work at once.
TEST_F(PreviewWindow, showsPageOneWhileTheRestIsLaidOutAndStopsOnClose)
{
    PagesReport pages(5000);
    int laidOut = 0;
    // Each page costs a little, as the band events' statements do in the real report.
    pages.report.detail().setBeforePrint([&] {
        ++laidOut;
        QThread::usleep(200);
    });
    bool checked = false;
    test::whenShown(&preview, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&preview));
        EXPECT_EQ(page(), 1);
        EXPECT_TRUE(pages.report.isProducing());
        EXPECT_EQ(part<QLabel>(preview, "L_Status")->text(), QStringLiteral("Página 1 de …"));
        QTRY_VERIFY(part<Viewer>(preview, "ppViewer1")->pageCount() >= 3);
        QTest::keyClick(part<TNumEdit>(preview, "NumEdit1"), Qt::Key_A, Qt::ControlModifier); // the field's text
        QTest::keyClicks(part<TNumEdit>(preview, "NumEdit1"), QStringLiteral("3"));
        QTest::keyClick(part<TNumEdit>(preview, "NumEdit1"), Qt::Key_Return);
        EXPECT_EQ(page(), 3);
        EXPECT_EQ(part<QLabel>(preview, "L_Status")->text(), QStringLiteral("Página 3 de …"));
        EXPECT_TRUE(pages.report.isProducing()) << "a page already laid out needs no wait";
        const int before = laidOut;
        QTest::keyClick(part<TNumEdit>(preview, "NumEdit1"), Qt::Key_Escape);
        EXPECT_FALSE(pages.report.isProducing());
        EXPECT_EQ(laidOut, before) << "nothing more was laid out after the window closed";
        checked = true;
    });
    preview.Execute(&pages.report);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(preview.isVisible());
    const int atClose = laidOut;
    QTest::qWait(30);
    EXPECT_EQ(laidOut, atClose);
    EXPECT_LT(laidOut, 5000);
    EXPECT_FALSE(pages.report.hasDocument());
    part<Viewer>(preview, "ppViewer1")->setReport(nullptr);
}

TEST_F(PreviewWindow, executeShowsTheWindowModallyUntilEscape)
{
    PagesReport pages(3);
    test::whenShown(&preview, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&preview));
        EXPECT_TRUE(preview.isModal());
        EXPECT_TRUE(preview.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(pages.runs, 1);
        QTest::keyClick(part<TNumEdit>(preview, "NumEdit1"), Qt::Key_Escape);
    });
    preview.Execute(&pages.report);
    EXPECT_FALSE(preview.isVisible());
    part<Viewer>(preview, "ppViewer1")->setReport(nullptr);
}

TEST_F(PreviewWindow, pageFieldFollowsThePageShownWithItsTextSelected)
{
    open();
    QTest::mouseClick(part<QAbstractButton>(preview, "SpeedButton5"), Qt::LeftButton);
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(fieldText(), QStringLiteral("2"));
    EXPECT_EQ(part<TNumEdit>(preview, "NumEdit1")->selectedText(), fieldText());
    EXPECT_TRUE(part<TNumEdit>(preview, "NumEdit1")->hasFocus()); // the buttons never take the focus

    QTest::mouseClick(part<QAbstractButton>(preview, "SpeedButton6"), Qt::LeftButton);
    EXPECT_EQ(page(), 3);
    QTest::mouseClick(part<QAbstractButton>(preview, "SpeedButton3"), Qt::LeftButton);
    EXPECT_EQ(page(), 1);
    QTest::mouseClick(part<QAbstractButton>(preview, "SpeedButton4"), Qt::LeftButton);
    EXPECT_EQ(page(), 1);
}

TEST_F(PreviewWindow, enterJumpsToTheTypedPageAndBeepsOnItsCharacter)
{
    open();
    typeInField(QStringLiteral("3"));
    const int beeps = Beep::count();
    key(Qt::Key_Return);
    EXPECT_EQ(page(), 3);
    EXPECT_TRUE(part<TNumEdit>(preview, "NumEdit1")->hasFocus());
    EXPECT_EQ(Beep::count() - beeps, 1);
}

TEST_F(PreviewWindow, leavingThePageFieldJumpsWhicheverWayItIsLeft)
{
    open();
    typeInField(QStringLiteral("2"));
    key(Qt::Key_Tab);
    EXPECT_EQ(page(), 2);

    QTest::mouseClick(part<TNumEdit>(preview, "NumEdit1"), Qt::LeftButton);
    typeInField(QStringLiteral("3"));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(part<QComboBox>(preview, "AdrockComboBox1")->hasFocus());
    EXPECT_EQ(page(), 3);

    key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(part<TNumEdit>(preview, "NumEdit1")->hasFocus());
    typeInField(QStringLiteral("1"));
    QTest::mouseClick(part<QComboBox>(preview, "AdrockComboBox1"), Qt::LeftButton);
    EXPECT_EQ(page(), 1);
    // Close the list the click opened.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

TEST_F(PreviewWindow, aPageNumberThatIsNotWholeIsReportedAndNothingMoves)
{
    open();
    test::MessageBoxAnswerer answerer;
    static_cast<QLineEdit*>(part<TNumEdit>(preview, "NumEdit1"))->setText(QStringLiteral("1,5")); // pasted
    key(Qt::Key_Return);
    EXPECT_EQ(answerer.texts, QStringList{QStringLiteral("'1,5' is not a valid integer value.")});
    EXPECT_EQ(page(), 1);
    EXPECT_TRUE(preview.isVisible());
}

TEST_F(PreviewWindow, thousandsAreGroupedOnlyWhileTheFieldIsUnfocused)
{
    open(1000);
    part<Viewer>(preview, "ppViewer1")->lastPage();
    EXPECT_EQ(page(), 1000);
    EXPECT_EQ(fieldText(), QStringLiteral("1000"));
    key(Qt::Key_Tab);
    EXPECT_FALSE(part<TNumEdit>(preview, "NumEdit1")->hasFocus());
    EXPECT_EQ(part<TNumEdit>(preview, "NumEdit1")->paintedText(), QStringLiteral("1.000"));
}

struct ZoomCase {
    const char* name;
    const char* item;
    const char* sameAs; // an item that must give the same magnification
    friend void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }
};

class PreviewZoom : public PreviewWindow, public ::testing::WithParamInterface<ZoomCase> {
protected:
    // Chooses an item as a person would: focus on the closed list, then the arrow keys from the
    // item above it. Returns the viewer's scale afterwards; the list then shows the zoom in force
    // (after "10%", the viewer's lowest, "25%").
    qreal choose(const QString& item)
    {
        QComboBox* list = part<QComboBox>(preview, "AdrockComboBox1");
        const int index = list->findText(item);
        EXPECT_GE(index, 1);
        list->setFocus();
        list->setCurrentIndex(index - 1);
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_TRUE(part<TNumEdit>(preview, "NumEdit1")->hasFocus());
        return part<Viewer>(preview, "ppViewer1")->scale();
    }
};

TEST_P(PreviewZoom, itemsGiveTheSameMagnification)
{
    open();
    const qreal a = choose(QString::fromUtf8(GetParam().item));
    const qreal b = choose(QString::fromUtf8(GetParam().sameAs));
    EXPECT_DOUBLE_EQ(a, b);
    EXPECT_EQ(part<QComboBox>(preview, "AdrockComboBox1")->currentText(), QString::fromUtf8(GetParam().sameAs));
    EXPECT_EQ(part<Viewer>(preview, "ppViewer1")->zoomSetting(), Viewer::ZoomSetting::Percentage);
}

INSTANTIATE_TEST_SUITE_P(TCF_Preview7, PreviewZoom,
                         ::testing::Values(ZoomCase{"tenPercentIsTheLowerBound", "10%", "25%"},
                                           ZoomCase{"normalSizeIsOneHundred", "Tamanho Normal", "100%"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewWindow, zoomListSettingsAndFocusBack)
{
    open();
    QComboBox* list = part<QComboBox>(preview, "AdrockComboBox1");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down); // "Página Inteira"
    EXPECT_EQ(part<Viewer>(preview, "ppViewer1")->zoomSetting(), Viewer::ZoomSetting::WholePage);
    // The focus went back to the page field after the first step: the next Down is the field's.
    EXPECT_TRUE(part<TNumEdit>(preview, "NumEdit1")->hasFocus());
    key(Qt::Key_Down);
    EXPECT_EQ(list->currentIndex(), 1);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(part<Viewer>(preview, "ppViewer1")->zoomSetting(), Viewer::ZoomSetting::PageWidth);

    // Shown again, the window opens with the zoom the user had last, and the list says which.
    part<Viewer>(preview, "ppViewer1")->setZoomPercentage(150);
    preview.FormShow();
    EXPECT_EQ(part<Viewer>(preview, "ppViewer1")->zoomPercentage(), 150);
    EXPECT_EQ(list->currentText(), QStringLiteral("150%"));
}

TEST_F(PreviewWindow, pageKeysScrollAndTurnPagesAtTheEnds)
{
    open();
    ASSERT_GT(vertical()->maximum(), vertical()->pageStep());
    const int bottom = vertical()->maximum();

    key(Qt::Key_PageDown);
    EXPECT_EQ(vertical()->value(), vertical()->pageStep()) << "a screenful";
    EXPECT_EQ(page(), 1);
    key(Qt::Key_End);
    EXPECT_EQ(vertical()->value(), bottom);
    key(Qt::Key_PageDown);
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(vertical()->value(), 0);
    key(Qt::Key_PageUp);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(vertical()->value(), bottom);

    // Page Up at the top of the first page: still the first page, scrolled to its bottom.
    key(Qt::Key_Home);
    key(Qt::Key_PageUp);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(vertical()->value(), bottom);

    // Page Down at the bottom of the last page: still the last page, back at its top.
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(page(), 3);
    key(Qt::Key_End);
    key(Qt::Key_PageDown);
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(vertical()->value(), 0);

    key(Qt::Key_Down);
    EXPECT_EQ(vertical()->value(), vertical()->singleStep());
    key(Qt::Key_Up);
    EXPECT_EQ(vertical()->value(), 0);
}

TEST_F(PreviewWindow, ctrlShiftHomeOnlyScrollsToTheTop)
{
    open();
    key(Qt::Key_End, Qt::ControlModifier);
    key(Qt::Key_End);
    ASSERT_GT(vertical()->value(), 0);
    key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(vertical()->value(), 0);
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(page(), 1);
}

TEST_F(PreviewWindow, sidewaysKeysScrollByOneStep)
{
    open();
    QComboBox* list = part<QComboBox>(preview, "AdrockComboBox1");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down); // into the field: moves the caret, not the list
    part<Viewer>(preview, "ppViewer1")->setZoomPercentage(150); // wider than the viewer
    QScrollBar* horizontal = part<Viewer>(preview, "ppViewer1")->horizontalScrollBar();
    ASSERT_GT(horizontal->maximum(), 0);
    key(Qt::Key_Right);
    EXPECT_EQ(horizontal->value(), horizontal->singleStep());
    key(Qt::Key_Left);
    EXPECT_EQ(horizontal->value(), 0);
}

TEST_F(PreviewWindow, printShortcutOpensThePrintDialog)
{
    open();
    QString seen;
    test::UiScript script;
    script.waitFor(QStringLiteral("the print dialog"), [] { return qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()); })
        .act(QStringLiteral("cancel it"), [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            seen = QString::fromLatin1(dialog->metaObject()->className());
            dialog->reject();
        });
    script.start();
    key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(seen, QStringLiteral("QPrintDialog"));
}

TEST_F(PreviewWindow, looksAsDesignedWithAThreePageReport)
{
    open();
    QTest::mouseClick(part<QAbstractButton>(preview, "SpeedButton5"), Qt::LeftButton);
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Visualização"));
    QStringList items;
    for (int i = 0; i < part<QComboBox>(preview, "AdrockComboBox1")->count(); ++i)
        items << part<QComboBox>(preview, "AdrockComboBox1")->itemText(i);
    EXPECT_EQ(items.join(QLatin1Char('|')),
              QStringLiteral("Largura da Página|Página Inteira|Tamanho Normal|10%|25%|50%|75%|100%|150%"));
    QStringList menu;
    for (QAction* a : part<QMenu>(preview, "PopupMenu1")->actions())
        menu << (a->isSeparator() ? QStringLiteral("-")
                                  : a->text() + QLatin1Char(' ') + a->shortcut().toString());
    // The designed items first, in their order; the keys of today's programs after them.
    EXPECT_EQ(menu.mid(0, 6).join(QLatin1Char('|')),
              QStringLiteral("Imprime Ctrl+P|-|Ir para página ... Ctrl+G|Zoom Ctrl+Z|-|Sair Esc"));
    const QString path = test::saveScreenshot(preview, QStringLiteral("preview_three_pages"));
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST(PrintFormPreview, previewOpensAWindowAndReleasesIt)
{
    PagesReport pages(3);
    TCF_Print_Form7 form;
    QPointer<QWidget> seen;
    test::UiScript script;
    script.waitFor(QStringLiteral("the preview window"),
                   [] { return QApplication::activeModalWidget() && QApplication::activeModalWidget()->objectName() == QStringLiteral("CF_Preview7"); })
        .act(QStringLiteral("look and leave with Alt+S"), [&] {
            seen = QApplication::activeModalWidget();
            ASSERT_TRUE(seen);
            EXPECT_TRUE(QTest::qWaitForWindowActive(seen));
            EXPECT_EQ(seen->parentWidget(), nullptr) << "owned by the application";
            EXPECT_EQ(pages.runs, 1);
            QTest::keyClick(part<TNumEdit>(seen, "NumEdit1"), Qt::Key_S, Qt::AltModifier);
        });
    script.start();
    form.Preview(pages.report);
    ASSERT_TRUE(seen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(seen.isNull());
}

namespace {

// Whether a widget shows any navy (0, 0, 128) text: its rendering holds pixels that are clearly
// dark blue, not black or grey.
bool showsNavy(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 90 && c.blue() - c.red() > 50 && c.blue() - c.green() > 50)
                return true;
        }
    return false;
}

void wheel(QWidget* viewport, QPoint at, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

} // namespace

TEST_F(PreviewWindow, groupTitlesAreNavy)
{
    open();
    EXPECT_TRUE(showsNavy(part<QLabel>(preview, "Label2"))) << "Paginação";
    EXPECT_TRUE(showsNavy(part<QLabel>(preview, "Label3"))) << "Zoom";
}

// A workstation whose substitute for the designed font is wider than it: the field grows to hold
// the document's largest page number, typed and grouped.
TEST_F(PreviewWindow, pageFieldHoldsTheLargestPageNumberInAWideFont)
{
    QFont wide = part<TNumEdit>(preview, "NumEdit1")->font();
    wide.setPixelSize(20);
    wide.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    part<TNumEdit>(preview, "NumEdit1")->setFont(wide);
    open(1000);
    // The first page shows before the rest are laid out; the count is known at the end, and the
    // row is laid out again after it.
    QTRY_VERIFY_WITH_TIMEOUT(!part<Viewer>(preview, "ppViewer1")->report()->isProducing(), 120000);
    QApplication::processEvents();
    EXPECT_EQ(part<QLabel>(preview, "PageCount")->text(), QStringLiteral("de 1.000"));
    EXPECT_GE(part<TNumEdit>(preview, "NumEdit1")->width(), part<TNumEdit>(preview, "NumEdit1")->widthFor(QStringLiteral("1.000")));
    // Nothing overlaps: the layouts move the next buttons and the zoom group aside.
    QTRY_VERIFY(part<QAbstractButton>(preview, "SpeedButton5")->x() >= part<TNumEdit>(preview, "NumEdit1")->geometry().right());
    QTRY_VERIFY(part<QWidget>(preview, "Panel3")->x() >= part<QWidget>(preview, "Panel2")->geometry().right());

    typeInField(QStringLiteral("1000"));
    EXPECT_EQ(fieldText(), QStringLiteral("1000"));
    key(Qt::Key_Return);
    EXPECT_EQ(page(), 1000);
    test::saveScreenshot(*part<QWidget>(preview, "Panel2"), QStringLiteral("page_field_1000_focused"));
    key(Qt::Key_Tab);
    EXPECT_EQ(part<TNumEdit>(preview, "NumEdit1")->paintedText(), QStringLiteral("1.000"));
    test::saveScreenshot(*part<QWidget>(preview, "Panel2"), QStringLiteral("page_field_1000_unfocused"));
}

TEST_F(PreviewWindow, wheelScrollsOnIntoTheNextPageAndBack)
{
    open();
    QWidget* viewport = part<Viewer>(preview, "ppViewer1")->viewport();
    const QPoint middle = viewport->rect().center();
    wheel(viewport, middle, -120);
    EXPECT_GT(vertical()->value(), 0);
    EXPECT_EQ(page(), 1);
    vertical()->setValue(vertical()->maximum());
    wheel(viewport, middle, -120);
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(vertical()->value(), 0);
    EXPECT_EQ(fieldText(), QStringLiteral("2"));
    wheel(viewport, middle, 120);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(vertical()->value(), vertical()->maximum());
}

TEST_F(PreviewWindow, ctrlWheelZoomsAroundTheMouseAndCtrlPlusMinusAroundTheCentre)
{
    open();
    Viewer* viewer = part<Viewer>(preview, "ppViewer1");
    QWidget* viewport = viewer->viewport();

    // The page point under the mouse stays under it (at actual size the page is narrower than
    // the viewer, so it stays centred across and the mouse sits in the middle).
    viewer->setZoomPercentage(100);
    vertical()->setValue(200);
    const int before = viewer->effectivePercentage();
    const QPoint mouse(viewport->width() / 2, viewport->height() / 3);
    auto pageYAt = [&](QPoint p) { return (p.y() - (viewer->deadSpace() - vertical()->value())) / viewer->scale(); };
    const qreal under = pageYAt(mouse);
    wheel(viewport, mouse, 120, Qt::ControlModifier);
    EXPECT_GT(viewer->effectivePercentage(), before);
    EXPECT_NEAR(pageYAt(mouse), under, 400); // within a pixel or two
    EXPECT_EQ(page(), 1);

    const int zoomed = viewer->effectivePercentage();
    key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_LT(viewer->effectivePercentage(), zoomed);
    key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(viewer->effectivePercentage(), zoomed);
    wheel(viewport, mouse, -120, Qt::ControlModifier);
    EXPECT_LT(viewer->effectivePercentage(), zoomed);
}

TEST_F(PreviewWindow, pageKeysTurnPagesFromTheZoomListAndTheFindBarToo)
{
    open();
    part<QComboBox>(preview, "AdrockComboBox1")->setFocus();
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(part<QComboBox>(preview, "AdrockComboBox1")->currentIndex(), 0) << "the zoom choice stays";
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(page(), 1);
    key(Qt::Key_End);
    key(Qt::Key_PageDown);
    EXPECT_EQ(page(), 2);

    key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(part<QLineEdit>(preview, "FindText")->hasFocus());
    key(Qt::Key_PageUp);
    EXPECT_EQ(page(), 1);
}

TEST_F(PreviewWindow, findBarJumpsToEachMatchAndMarksThem)
{
    open(12);
    key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(part<QWidget>(preview, "FindBar")->isVisible());
    ASSERT_TRUE(part<QLineEdit>(preview, "FindText")->hasFocus());
    // Pages 1, 10, 11 and 12 hold "teste 1": four matches, the first on page 1.
    QTest::keyClicks(part<QLineEdit>(preview, "FindText"), QStringLiteral("teste 1"));
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(part<QLabel>(preview, "FindStatus")->text(), QStringLiteral("1 de 4"));
    QList<Viewer::Mark> marks = part<Viewer>(preview, "ppViewer1")->marks();
    ASSERT_EQ(marks.size(), 4);
    EXPECT_TRUE(marks.front().current);

    key(Qt::Key_Return);
    EXPECT_EQ(page(), 10);
    key(Qt::Key_F3);
    EXPECT_EQ(page(), 11);
    key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(page(), 10);
    key(Qt::Key_F3, Qt::ShiftModifier);
    key(Qt::Key_F3, Qt::ShiftModifier); // round to the last
    EXPECT_EQ(page(), 12);
    EXPECT_EQ(part<QLabel>(preview, "FindStatus")->text(), QStringLiteral("4 de 4"));

    QTest::keyClicks(part<QLineEdit>(preview, "FindText"), QStringLiteral("x"));
    EXPECT_EQ(part<QLabel>(preview, "FindStatus")->text(), QStringLiteral("Não encontrado"));
    EXPECT_TRUE(part<Viewer>(preview, "ppViewer1")->marks().isEmpty());

    key(Qt::Key_Escape);
    EXPECT_FALSE(part<QWidget>(preview, "FindBar")->isVisible());
    EXPECT_TRUE(preview.isVisible()) << "Esc closed the find bar, not the window";
    EXPECT_TRUE(part<TNumEdit>(preview, "NumEdit1")->hasFocus());
}

// The first match is found whatever the letter case typed; each spelling gives the same four.
TEST_F(PreviewWindow, findBarIgnoresLetterCaseFromTheFirstMatch)
{
    open(12);
    for (const char* typed : {"TESTE 1", "Teste 1", "teste 1", "  tEsTe 1 "}) {
        key(Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(part<QLineEdit>(preview, "FindText")->hasFocus());
        QTest::keyClicks(part<QLineEdit>(preview, "FindText"), QString::fromLatin1(typed)); // over the selected text
        EXPECT_EQ(part<QLabel>(preview, "FindStatus")->text(), QStringLiteral("1 de 4")) << typed;
        EXPECT_EQ(page(), 1) << typed;
        EXPECT_EQ(part<Viewer>(preview, "ppViewer1")->marks().size(), 4) << typed;
        key(Qt::Key_Escape);
    }
}

// Drives the file dialog of "Salva PDF": reads what it offers and answers with `fileName`.
struct SaveDialogAnswer {
    QString offered;
    QString fileName;
};

std::unique_ptr<test::UiScript> answerSaveDialog(SaveDialogAnswer& answer)
{
    auto script = std::make_unique<test::UiScript>();
    script->waitFor(QStringLiteral("the file dialog"), [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); })
        .act(QStringLiteral("answer it"), [&answer] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            answer.offered = dialog->selectedFiles().value(0);
            // The user types the whole path into the file name field.
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(answer.fileName);
            QMetaObject::invokeMethod(dialog, "accept"); // as the Save button does
        });
    script->start();
    return script;
}

TEST_F(PreviewWindow, salvaPdfWritesThePagesToTheChosenFileInTheFolderUsedLast)
{
    open();
    QTemporaryDir folder;
    preview.setOptions({QStringLiteral("Checagem de pH - ABATE BOVINOS - LINHA 1 - 2026-12-15.pdf"), {}});
    SaveDialogAnswer answer{{}, folder.filePath(QStringLiteral("saved.pdf"))};
    const auto saving = answerSaveDialog(answer);
    QTest::mouseClick(part<QAbstractButton>(preview, "B_SalvaPDF"), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo(answer.offered).fileName() == QStringLiteral("Checagem de pH - ABATE BOVINOS - LINHA 1 - 2026-12-15.pdf"))
        << answer.offered.toStdString();
    ASSERT_TRUE(QFileInfo::exists(answer.fileName));
    QFile pdf(answer.fileName);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");

    // Ctrl+S offers the folder used last; a name that no file may hold is made one.
    preview.setOptions({QStringLiteral("Checagem: 15/12.pdf"), {}});
    answer = {{}, folder.filePath(QStringLiteral("again.pdf"))};
    const auto savingAgain = answerSaveDialog(answer);
    preview.activateWindow(); // back from the file dialog
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(answer.offered, folder.filePath(QStringLiteral("Checagem- 15-12.pdf")));
    EXPECT_TRUE(QFileInfo::exists(answer.fileName));
}

// Salva PDF asked for while the later pages are still being laid out (the first page shows
// before the rest): the file holds every page, each footer with the page count.
TEST_F(PreviewWindow, salvaPdfAskedForAtOnceWritesTheWholeReport)
{
    constexpr int Pages = 3000;
    PagesReport pages(Pages);
    // Each page costs a little, as the band events' statements do in the real report.
    pages.report.detail().setBeforePrint([] { QThread::usleep(300); });
    QTemporaryDir folder;
    SaveDialogAnswer answer{{}, folder.filePath(QStringLiteral("long.pdf"))};
    std::unique_ptr<test::UiScript> saving;
    test::whenShown(&preview, [&] {
        ASSERT_TRUE(pages.report.isProducing());
        saving = answerSaveDialog(answer);
        QTest::keyClick(&preview, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(&preview, Qt::Key_Escape);
    });
    preview.Execute(&pages.report);
    part<Viewer>(preview, "ppViewer1")->setReport(nullptr);

    const QStringList written = test::pdfPages(answer.fileName);
    ASSERT_EQ(written.size(), Pages);
    EXPECT_TRUE(written.first().contains(QStringLiteral("Página 1 de %1").arg(Pages))) << written.first().toStdString();
    EXPECT_TRUE(written.last().contains(QStringLiteral("Página de teste %1").arg(Pages))) << written.last().toStdString();
    EXPECT_TRUE(written.last().contains(QStringLiteral("Página %1 de %1").arg(Pages))) << written.last().toStdString();
}

TEST_F(PreviewWindow, salvaPdfSaysWhyItCouldNotWriteAndLeavesNoFile)
{
    open();
    const QString target = QStringLiteral("/proc/phmap-preview-test.pdf");
    SaveDialogAnswer answer{{}, target};
    test::MessageBoxAnswerer answerer;
    const auto saving = answerSaveDialog(answer);
    key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_TRUE(answerer.texts.front().contains(QStringLiteral("phmap-preview-test.pdf")))
        << answerer.texts.front().toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(preview.isVisible());
}

TEST_F(PreviewWindow, theZoomChosenIsTheNextWindowsZoom)
{
    open();
    part<QComboBox>(preview, "AdrockComboBox1")->setFocus();
    QTest::keyClick(part<QComboBox>(preview, "AdrockComboBox1"), Qt::Key_Down); // "Página Inteira"
    pagesReport.reset(); // (the first window is done with)

    PagesReport pages(2);
    TCF_Preview7 next;
    part<Viewer>(next, "ppViewer1")->setReport(&pages.report);
    next.show();
    EXPECT_EQ(part<QComboBox>(next, "AdrockComboBox1")->currentText(), QStringLiteral("Página Inteira"));
    EXPECT_EQ(part<Viewer>(next, "ppViewer1")->zoomSetting(), Viewer::ZoomSetting::WholePage);

    // Ctrl+minus from there gives a percentage, which the next window opens with.
    next.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&next));
    QTest::keyClick(part<TNumEdit>(next, "NumEdit1"), Qt::Key_Minus, Qt::ControlModifier);
    ASSERT_EQ(part<Viewer>(next, "ppViewer1")->zoomSetting(), Viewer::ZoomSetting::Percentage);
    const int percentage = part<Viewer>(next, "ppViewer1")->zoomPercentage();
    part<Viewer>(next, "ppViewer1")->setReport(nullptr);
    TCF_Preview7 third;
    third.show();
    EXPECT_EQ(part<Viewer>(third, "ppViewer1")->zoomSetting(), Viewer::ZoomSetting::Percentage);
    EXPECT_EQ(part<Viewer>(third, "ppViewer1")->zoomPercentage(), percentage);
}

// ---- controls that tell the truth ----------------------------------------------------------

// The list shows the zoom in force, however it was reached; a percentage of no entry shows as an
// entry of its own, which goes again once a listed zoom is back.
TEST_F(PreviewWindow, zoomListShowsTheZoomInForce)
{
    open();
    auto* list = part<QComboBox>(preview, "AdrockComboBox1");
    Viewer* viewer = part<Viewer>(preview, "ppViewer1");
    const int entries = list->count();
    EXPECT_EQ(list->currentText(), QStringLiteral("Largura da Página"));

    viewer->setZoomPercentage(100);
    EXPECT_EQ(list->currentText(), QStringLiteral("100%"));
    wheel(viewer->viewport(), viewer->viewport()->rect().center(), 120, Qt::ControlModifier);
    EXPECT_EQ(list->currentText(), QStringLiteral("%1%").arg(viewer->zoomPercentage()));
    EXPECT_NE(viewer->zoomPercentage(), 100);
    EXPECT_EQ(list->count(), entries + 1);

    key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(list->currentText(), QStringLiteral("100%"));
    EXPECT_EQ(list->count(), entries);
    key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(list->currentText(), QStringLiteral("%1%").arg(viewer->zoomPercentage()));
}

// The zoom kept for the user is read in today's words and in the list's old wording, which is
// then kept in today's words.
TEST_F(PreviewWindow, theZoomKeptIsReadInTodaysWordsAndInTheOldWording)
{
    struct Case {
        const char* name;
        const char* kept;
        Viewer::ZoomSetting setting;
        int percentage;
        const char* listShows;
        const char* keptAfter;
    };
    const Case cases[] = {
        {"oldPageWidth", "Largura da Página", Viewer::ZoomSetting::PageWidth, 0, "Largura da Página", "page-width"},
        {"oldWholePage", "Página Inteira", Viewer::ZoomSetting::WholePage, 0, "Página Inteira", "whole-page"},
        {"oldPercentage", "75%", Viewer::ZoomSetting::Percentage, 75, "75%", "75"},
        {"wholePage", "whole-page", Viewer::ZoomSetting::WholePage, 0, "Página Inteira", "whole-page"},
        {"percentageOfNoEntry", "137", Viewer::ZoomSetting::Percentage, 137, "137%", "137"},
        {"nonsense", "Zoom de 3000%", Viewer::ZoomSetting::PageWidth, 0, "Largura da Página", "page-width"},
    };
    for (const Case& c : cases) {
        UserSettings::open()->setValue(QStringLiteral("Preview/Zoom"), QString::fromUtf8(c.kept));
        TCF_Preview7 window;
        window.show();
        Viewer* viewer = part<Viewer>(window, "ppViewer1");
        EXPECT_EQ(viewer->zoomSetting(), c.setting) << c.name;
        if (c.setting == Viewer::ZoomSetting::Percentage)
            EXPECT_EQ(viewer->zoomPercentage(), c.percentage) << c.name;
        EXPECT_EQ(part<QComboBox>(window, "AdrockComboBox1")->currentText(), QString::fromUtf8(c.listShows)) << c.name;
        EXPECT_EQ(UserSettings::open()->value(QStringLiteral("Preview/Zoom")).toString(), QString::fromUtf8(c.keptAfter))
            << c.name;
    }
}

TEST_F(PreviewWindow, pageFieldRefusesANumberOutsideTheDocumentAndGoesBackToThePageShown)
{
    open(8);
    QTRY_COMPARE(part<QLabel>(preview, "PageCount")->text(), QStringLiteral("de 8")); // once all are laid out
    key(Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(page(), 8);
    for (const char* typed : {"99", "0", "9"}) {
        key(Qt::Key_G, Qt::ControlModifier);
        typeInField(QString::fromLatin1(typed));
        const int beeps = Beep::count();
        key(Qt::Key_Return);
        EXPECT_EQ(Beep::count() - beeps, 2) << typed << ": the refusal beside the Enter character's";
        EXPECT_EQ(page(), 8) << typed;
        EXPECT_EQ(fieldText(), QStringLiteral("8")) << typed;
        EXPECT_EQ(part<TNumEdit>(preview, "NumEdit1")->selectedText(), QStringLiteral("8")) << typed;
        EXPECT_EQ(part<QLabel>(preview, "L_Status")->text(), QStringLiteral("Página 8 de 8")) << typed;
    }
}

// Ctrl+G selects the number shown, so the one typed replaces it whatever the caret did before.
TEST_F(PreviewWindow, ctrlGSelectsThePageNumber)
{
    open(8);
    key(Qt::Key_End, Qt::ControlModifier);
    key(Qt::Key_End); // the caret after the 8
    key(Qt::Key_G, Qt::ControlModifier);
    typeInField(QStringLiteral("5"));
    key(Qt::Key_Return);
    EXPECT_EQ(page(), 5);
}

// Ctrl+Home and Ctrl+End go to the top of the first page and the foot of the last, also when
// that page is the one shown; Page Down and Space move a screenful.
TEST_F(PreviewWindow, documentKeysGoToItsEndsAndPageKeysMoveAScreenful)
{
    open();
    const int step = vertical()->pageStep();
    ASSERT_GT(step, vertical()->singleStep() * 10) << "a screenful, not a few lines";
    key(Qt::Key_PageDown);
    EXPECT_EQ(vertical()->value(), step);
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(vertical()->value(), 0) << "the first page shown already: to its top";
    const int beeps = Beep::count();
    key(Qt::Key_Space);
    EXPECT_EQ(vertical()->value(), step);
    EXPECT_EQ(Beep::count(), beeps) << "Space is no character for the page field";
    EXPECT_EQ(fieldText(), QStringLiteral("1"));
    key(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(vertical()->value(), 0);

    key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(page(), 2);
    vertical()->setValue(step);
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(vertical()->value(), 0);
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(vertical()->value(), vertical()->maximum());

    // From the zoom list as well.
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(page(), 1);
    key(Qt::Key_Space);
    EXPECT_EQ(vertical()->value(), step);
    EXPECT_EQ(part<QComboBox>(preview, "AdrockComboBox1")->currentIndex(), 0) << "the zoom choice stays";
}

// However narrow the window is made, every control of the tool bar is on it.
TEST_F(PreviewWindow, controlsStayReachableInANarrowWindow)
{
    open();
    preview.showNormal();
    preview.resize(200, 300);
    QApplication::processEvents();
    for (const char* name : {"B_Sair", "B_Imprime", "B_SalvaPDF", "SpeedButton3", "SpeedButton4", "NumEdit1",
                             "SpeedButton5", "SpeedButton6", "AdrockComboBox1"}) {
        auto* control = part<QWidget>(preview, name);
        EXPECT_TRUE(control->isVisible()) << name;
        const QRect onWindow(control->mapTo(&preview, QPoint(0, 0)), control->size());
        EXPECT_TRUE(preview.rect().contains(onWindow)) << name;
    }
}

// A report without rows is one blank page: the preview says why, on the page and in the status.
TEST_F(PreviewWindow, aReportWithoutRowsSaysSo)
{
    preview.setOptions({{}, QStringLiteral("Nenhuma meia carcaça encontrada")});
    open(0);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(part<QLabel>(preview, "L_Status")->text(), QStringLiteral("Página 1 de 1 - Nenhuma meia carcaça encontrada"));
    EXPECT_EQ(part<Viewer>(preview, "ppViewer1")->notice(), QStringLiteral("Nenhuma meia carcaça encontrada"));
}

// The keys are named in the tooltips and in the context menu, so that they can be found.
TEST_F(PreviewWindow, keysAreShownInTooltipsAndTheMenu)
{
    open();
    struct Tip {
        const char* control;
        const char* key;
    };
    for (const Tip& t : {Tip{"B_SalvaPDF", "Ctrl+S"}, Tip{"B_Imprime", "Ctrl+P"}, Tip{"B_Sair", "Esc"},
                         Tip{"SpeedButton3", "Ctrl+Home"}, Tip{"SpeedButton6", "Ctrl+End"},
                         Tip{"SpeedButton5", "Ctrl+PgDown"}, Tip{"Panel2", "Ctrl+G"}, Tip{"Panel3", "Ctrl++"}})
        EXPECT_TRUE(part<QWidget>(preview, t.control)->toolTip().contains(QString::fromLatin1(t.key)))
            << t.control << ": " << part<QWidget>(preview, t.control)->toolTip().toStdString();
    QStringList keys;
    for (QAction* a : part<QMenu>(preview, "PopupMenu1")->actions())
        for (const QKeySequence& k : a->shortcuts())
            keys << k.toString();
    for (const char* k : {"Ctrl+S", "Ctrl+F", "F3", "Shift+F3", "Ctrl++", "Ctrl+-", "PgDown", "Space", "Ctrl+Home", "Ctrl+End"})
        EXPECT_TRUE(keys.contains(QString::fromLatin1(k))) << k << " in " << keys.join(QLatin1Char(' ')).toStdString();
}

// Printing to a file and "Salva PDF" offer one name in one folder: the one used last.
TEST_F(PreviewWindow, printingToAFileOffersTheNameAndFolderOfSalvaPdf)
{
    QTemporaryDir folder;
    preview.setOptions({QStringLiteral("Checagem de pH - LINHA 1 - 2026-12-15.pdf"), {}});
    open();
    SaveDialogAnswer answer{{}, folder.filePath(QStringLiteral("outro nome.pdf"))};
    const auto saving = answerSaveDialog(answer);
    key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QFileInfo::exists(answer.fileName));

    QString offered;
    test::UiScript printing;
    printing.waitFor(QStringLiteral("the print dialog"), [] { return qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()); })
        .act(QStringLiteral("read the file offered and cancel"), [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            offered = dialog->printer()->outputFileName();
            dialog->reject();
        });
    printing.start();
    preview.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    key(Qt::Key_P, Qt::ControlModifier);
    printing.waitUntilDone();
    EXPECT_EQ(offered, folder.filePath(QStringLiteral("Checagem de pH - LINHA 1 - 2026-12-15.pdf")));
    EXPECT_EQ(offered, preview.offeredFile());
}
