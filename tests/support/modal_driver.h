#pragma once
// What a person does at the screen while the test's own code is stuck in a call that runs an
// event loop (a modal dialog's exec(), a preview, a print dialog, a message box).
//
// UiScript is a list of steps run from a timer, in order. A wait step is asked again on every
// tick until it answers true; an act step runs once, and may itself open a window and block in
// its event loop, in which case the following steps go on from inside that loop. A script not
// finished within its time limit stops, fails the running test saying which step it waited for,
// and closes every modal window still open, so the blocking call returns and the test fails
// instead of hanging. Create it, add steps, start() it, then make the blocking call.
//
// whenShown() is the common case of one dialog: the steps run once that dialog is the active
// modal window. The message box answerers press each box's default button (OK when it has none)
// and keep the texts, as a person reading them would.
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace phmap::test {

class UiScript : public QObject {
public:
    explicit UiScript(int timeLimitMs = 120000, QObject* parent = nullptr);
    ~UiScript() override;

    UiScript& waitFor(const QString& what, std::function<bool()> condition);
    UiScript& act(const QString& what, std::function<void()> action);

    void start();
    bool finished() const { return m_next >= int(m_steps.size()); }
    /// Empty when every step ran; otherwise the step the script was waiting for.
    QString failure() const { return m_failure; }
    /// Processes events until the script has finished or failed.
    void waitUntilDone();

private:
    struct Step {
        QString what;
        std::function<bool()> condition;
        std::function<void()> action;
    };
    void tick();
    void giveUp();

    std::vector<Step> m_steps;
    int m_next = 0;
    QTimer m_timer;
    QTimer m_limit;
    QString m_failure;
};

/// Runs `script` once `dialog` is shown as the active modal window, then expects the dialog to
/// close within the time limit. Call before the call that shows it; the script goes with the
/// dialog should it never show.
void whenShown(QDialog* dialog, std::function<void()> script, int timeLimitMs = 120000);

/// While alive, answers every message box that becomes the active modal window and keeps its text.
class MessageBoxAnswerer {
public:
    MessageBoxAnswerer();
    QStringList texts;

private:
    QTimer m_timer;
};

/// The texts of the message boxes answered while `action` ran, in order.
QStringList messageBoxesDuring(const std::function<void()>& action);

/// Types `text` into `widget` key by key, accented letters included.
void typeInto(QWidget* widget, const QString& text);

/// The visible top-level window with that object name that was shown last, or nullptr.
QWidget* topLevel(const QString& objectName);
/// Every visible top-level window with that object name.
QList<QWidget*> topLevels(const QString& objectName);
/// Closes every modal window and message box still open (a failed test's leftovers).
void closeModalWindows();

} // namespace phmap::test
