#include "modal_driver.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace phmap::test {

void whenShown(QDialog* dialog, std::function<void()> script)
{
    // Owned by the dialog, so a dialog that never shows takes its watcher with it.
    auto* poll = new QTimer(dialog);
    poll->setInterval(5);
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, dialog, [poll, dialog, waited, script = std::move(script)] {
        if (!dialog->isVisible() || QApplication::activeModalWidget() != dialog)
            return;
        // Keys reach the dialog's shortcuts only once its window is active, which the platform
        // reports a little after the dialog shows. Should it never say so, run the script anyway
        // and let the test fail on what it sees.
        if (!dialog->isActiveWindow() && ++*waited < 2000)
            return;
        poll->stop();
        poll->deleteLater();
        script();
        // Hang guard only: a dialog the script meant to close but that stayed open is cancelled.
        if (dialog->isVisible())
            QTimer::singleShot(30000, dialog, [dialog] {
                if (dialog->isVisible())
                    dialog->reject();
            });
    });
    poll->start();
}

QString messageBoxDuring(const std::function<void()>& action)
{
    QString text;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->done(box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::Ok);
        }
    });
    poll.start();
    action();
    return text;
}

bool anyMessageBoxDuring(const std::function<void()>& action)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = true;
            box->done(QMessageBox::Ok);
        }
    });
    poll.start();
    action();
    return seen;
}

void typeInto(QWidget* widget, const QString& text)
{
    // QTest's key names cover ASCII only; other letters go as text with no key code.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown,
                            QString(c), Qt::NoModifier);
}

} // namespace phmap::test
