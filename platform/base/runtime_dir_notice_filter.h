#pragma once
// Keeps one line of Qt's off standard error: "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting
// to '/tmp/runtime-<user>'", which QGuiApplication's start prints on every machine without a
// desktop session (a server, a cron job, CI) while it looks for a Wayland socket. Qt carries on
// with the folder it names, so the line tells the user nothing; it is a plain warning of Qt's
// default category, which no logging rule can switch off alone.
//
// While a filter is alive, that message is dropped and every other one goes to the message
// handler that was installed before it, unchanged: Qt's other runtime-folder warnings (a folder
// with wrong permissions or owner) still show. Create one just around the construction of a
// QApplication; the previous handler is put back when it goes. Not nestable across threads: it
// swaps the process's handler, so the creating thread should be the one starting Qt.
#include <QtGlobal>

namespace phmap {

class RuntimeDirNoticeFilter {
public:
    RuntimeDirNoticeFilter();
    ~RuntimeDirNoticeFilter();
    RuntimeDirNoticeFilter(const RuntimeDirNoticeFilter&) = delete;
    RuntimeDirNoticeFilter& operator=(const RuntimeDirNoticeFilter&) = delete;

    /// Whether `message` is the notice this filter drops.
    static bool isNotice(QtMsgType type, const QString& message);

private:
    QtMessageHandler m_previous;
};

} // namespace phmap
