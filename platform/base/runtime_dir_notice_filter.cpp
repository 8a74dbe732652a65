#include "platform/base/runtime_dir_notice_filter.h"

#include <QString>
#include <atomic>

namespace phmap {
namespace {

// The handler the filter passes messages on to; set while a filter is alive.
std::atomic<QtMessageHandler> forwardTo{nullptr};

void filterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (RuntimeDirNoticeFilter::isNotice(type, message))
        return;
    if (const QtMessageHandler next = forwardTo.load())
        next(type, context, message);
}

} // namespace

RuntimeDirNoticeFilter::RuntimeDirNoticeFilter()
{
    // Qt hands back its own default handler when none was installed, so there is always one to
    // pass messages on to.
    m_previous = qInstallMessageHandler(filterMessage);
    forwardTo.store(m_previous);
}

RuntimeDirNoticeFilter::~RuntimeDirNoticeFilter()
{
    qInstallMessageHandler(m_previous);
    forwardTo.store(nullptr);
}

bool RuntimeDirNoticeFilter::isNotice(QtMsgType type, const QString& message)
{
    return type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to "));
}

} // namespace phmap
