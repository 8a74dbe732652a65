// Qt's notice of a missing XDG_RUNTIME_DIR is dropped while Qt starts; every other message,
// Qt's other runtime-folder warnings included, still reaches the handler installed before.
#include "platform/base/runtime_dir_notice_filter.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList& received()
{
    static QStringList messages;
    return messages;
}

void record(QtMsgType, const QMessageLogContext&, const QString& message)
{
    received().append(message);
}

TEST(RuntimeDirNoticeFilter, shouldDropOnlyTheNoticeAndPutTheHandlerBack)
{
    received().clear();
    const QtMessageHandler before = qInstallMessageHandler(record);
    const QString notice = QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'");
    const QStringList kept{
        QStringLiteral("QStandardPaths: wrong permissions on runtime directory /run/user/0, 0755 instead of 0700"),
        QStringLiteral("QStandardPaths: runtime directory '/run/user/0' is not owned by UID 0, but a directory permissions 0700 owned by UID 1000 GID 1000"),
        QStringLiteral("QSqlDatabase: QSQLITE driver not loaded"),
    };
    {
        const phmap::RuntimeDirNoticeFilter filter;
        qWarning("%ls", qUtf16Printable(notice));
        for (const QString& message : kept)
            qWarning("%ls", qUtf16Printable(message));
        qInfo("%ls", qUtf16Printable(notice)); // the same words, but not Qt's warning
    }
    qWarning("%ls", qUtf16Printable(notice));
    qInstallMessageHandler(before);

    QStringList expected = kept;
    expected << notice << notice;
    EXPECT_EQ(received(), expected);
}

} // namespace
