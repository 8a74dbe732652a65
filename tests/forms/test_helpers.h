#pragma once
// Helpers of the forms tests: the modal dialog driver of the whole suite, and writing screenshots
// for review under the build folder.
#include "tests/support/modal_driver.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

namespace phmap::test {

// Writes the widget as <build>/tests/forms/screenshots/<name>.png and returns the path.
inline QString saveScreenshot(QWidget& widget, const QString& name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    widget.grab().save(path);
    return path;
}

} // namespace phmap::test
