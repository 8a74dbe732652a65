// What a screen says when a handler fails: the failure's own words, except for output failures,
// which the tools say in English and the screens in Portuguese.
#include "forms/event_loop_errors.h"
#include "platform/base/file_output.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace phmap {
namespace {

// Runs the handler and returns the text of the message box it ends in, closing the box.
QString shownFor(const std::function<void()>& handler)
{
    QString shown;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->objectName() == QStringLiteral("EventLoopErrorBox")) {
                shown = box->text();
                box->accept();
            }
    });
    EventLoopErrors::run(nullptr, handler);
    return shown;
}

TEST(EventLoopErrors, shouldShowOutputFailuresInTheScreensLanguage)
{
    EXPECT_EQ(shownFor([] {
                  throw OutputError(QStringLiteral("cannot write /tmp/x.pdf: No space left on device"),
                                    QStringLiteral("Não foi possível gravar o arquivo /tmp/x.pdf: não há espaço livre no disco"));
              }).toStdString(),
              "Não foi possível gravar o arquivo /tmp/x.pdf: não há espaço livre no disco.");
    EXPECT_EQ(shownFor([] { throw DatabaseError(942, QStringLiteral("table or view does not exist")); }).toStdString(),
              "ORA-00942: table or view does not exist.");
}

// Memory running out, in the process or in the server, is said as such: never the library's
// "std::bad_alloc".
TEST(EventLoopErrors, shouldSayMemoryRanOutInPortuguese)
{
    EXPECT_EQ(shownFor([] { throw std::bad_alloc(); }).toStdString(), "Memória insuficiente para concluir a operação.");
    EXPECT_EQ(shownFor([] { throw DatabaseError(4030, QStringLiteral("out of process memory")); }).toStdString(),
              "Memória insuficiente para concluir a operação (ORA-04030: out of process memory)");
}

} // namespace
} // namespace phmap
