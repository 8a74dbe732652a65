#pragma once
// What a person does at the screen while the test's own code is stuck in a call that runs an
// event loop (a modal screen's exec(), a preview, a print dialog, a message box): a list of steps
// run from a timer, in order. A wait step is asked again on every tick until it answers true; an
// act step runs once, and may itself open a window and block in its event loop, in which case
// the following steps go on from inside that loop.
//
// A script that is not finished within its time limit stops, records why, and closes every modal
// window still open, so the call the test is waiting for returns and the test fails instead of
// hanging. Create it, add steps, start() it, then make the blocking call.
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

class QWidget;

class UiScript : public QObject {
public:
    explicit UiScript(int timeLimitMs = 120000);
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

/// The visible top-level window with that object name that was shown last, or nullptr.
QWidget* topLevel(const QString& objectName);
/// Every visible top-level window with that object name.
QList<QWidget*> topLevels(const QString& objectName);
/// Closes every modal window and message box still open (a failed test's leftovers).
void closeModalWindows();
