/*
 * Grabs a widget into a pixmap and saves it as PNG, creating the folder first. Both checks are
 * non-fatal, so the path is returned even when one fails.
 */
#include "tests/support/screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

namespace phmap::test {

QString saveScreenshot(QWidget& widget, const QString& name, const QString& folder)
{
    const QDir dir(folder.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots") : folder);
    dir.mkpath(QStringLiteral("."));
    const QString path = dir.filePath(QStringLiteral("%1@%2x.png").arg(name).arg(widget.devicePixelRatio()));
    const QPixmap picture = widget.grab();
    EXPECT_EQ(picture.devicePixelRatio(), widget.devicePixelRatio()) << name.toStdString();
    EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
    return path;
}

} // namespace phmap::test
