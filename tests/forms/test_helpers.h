#pragma once
// Helpers of the forms tests: answering the message boxes a handler's failure opens (as a person
// would click OK), and writing screenshots for review under the build folder.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace phmap::test {

// While alive, closes every message box that becomes the active modal window and keeps its text.
class MessageBoxAnswerer {
public:
    MessageBoxAnswerer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->accept();
            }
        });
        m_timer.start(10);
    }
    QStringList texts;

private:
    QTimer m_timer;
};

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
