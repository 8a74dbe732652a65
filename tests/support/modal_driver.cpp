#include "tests/support/modal_driver.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace phmap::test {

UiScript::UiScript(int timeLimitMs, QObject* parent)
    : QObject(parent)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &UiScript::tick);
    m_limit.setSingleShot(true);
    m_limit.setInterval(timeLimitMs);
    connect(&m_limit, &QTimer::timeout, this, &UiScript::giveUp);
}

UiScript::~UiScript() = default;

UiScript& UiScript::waitFor(const QString& what, std::function<bool()> condition)
{
    m_steps.push_back({what, std::move(condition), {}});
    return *this;
}

UiScript& UiScript::act(const QString& what, std::function<void()> action)
{
    m_steps.push_back({what, {}, std::move(action)});
    return *this;
}

void UiScript::start()
{
    m_timer.start();
    m_limit.start();
}

void UiScript::tick()
{
    if (finished() || !m_failure.isEmpty()) {
        m_timer.stop();
        m_limit.stop();
        return;
    }
    const int index = m_next;
    Step& step = m_steps[std::size_t(index)];
    if (step.condition) {
        if (step.condition())
            m_next = index + 1;
        return;
    }
    // Moved on before acting, and acting from a timer of its own: Qt does not fire a timer again
    // while its handler runs, so an action that blocks in an event loop must not hold this
    // script's timer, or the next steps could not run inside that loop.
    m_next = index + 1;
    QTimer::singleShot(0, this, step.action);
}

void UiScript::giveUp()
{
    if (finished())
        return;
    m_failure = QStringLiteral("timed out at step %1: %2").arg(m_next + 1).arg(m_steps[std::size_t(m_next)].what);
    m_timer.stop();
    ADD_FAILURE() << "screen script " << m_failure.toStdString();
    closeModalWindows();
}

void UiScript::waitUntilDone()
{
    while (!finished() && m_failure.isEmpty())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

void whenShown(QDialog* dialog, std::function<void()> script, int timeLimitMs)
{
    // Owned by the dialog, so a dialog that never shows takes its script with it.
    auto* steps = new UiScript(timeLimitMs, dialog);
    auto sinceModal = std::make_shared<QElapsedTimer>();
    steps->waitFor(QStringLiteral("the dialog %1 shown as the active modal window").arg(dialog->objectName()),
                   [dialog, sinceModal] {
                       if (!dialog->isVisible() || QApplication::activeModalWidget() != dialog)
                           return false;
                       // Keys reach the dialog's shortcuts only once its window is active, which the
                       // platform reports a little after the dialog shows. Should it never say so,
                       // run the script anyway and let the test fail on what it sees.
                       if (!sinceModal->isValid())
                           sinceModal->start();
                       return dialog->isActiveWindow() || sinceModal->hasExpired(10000);
                   })
        .act(QStringLiteral("the test's script"), std::move(script))
        .waitFor(QStringLiteral("the dialog %1 to close").arg(dialog->objectName()),
                 [dialog] { return !dialog->isVisible(); })
        .start();
}

MessageBoxAnswerer::MessageBoxAnswerer()
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            texts << box->text();
            box->done(box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::Ok);
        }
    });
    m_timer.start(5);
}

QStringList messageBoxesDuring(const std::function<void()>& action)
{
    MessageBoxAnswerer answerer;
    action();
    return answerer.texts;
}

void typeInto(QWidget* widget, const QString& text)
{
    // QTest's key names cover ASCII only; other letters go as text with no key code.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown,
                            QString(c), Qt::NoModifier);
}

QList<QWidget*> topLevels(const QString& objectName)
{
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName && w->isVisible())
            found.append(w);
    return found;
}

QWidget* topLevel(const QString& objectName)
{
    const QList<QWidget*> found = topLevels(objectName);
    if (found.isEmpty())
        return nullptr;
    // The one shown last is the active one, or the last in creation order.
    for (QWidget* w : found)
        if (w == QApplication::activeWindow())
            return w;
    return found.last();
}

void closeModalWindows()
{
    for (int guard = 0; guard < 20; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        modal->close();
        QApplication::processEvents();
    }
}

} // namespace phmap::test
