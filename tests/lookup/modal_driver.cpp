#include "modal_driver.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace phmap::test {

void whenShown(QDialog* dialog, std::function<void()> script)
{
    QPointer<QDialog> target(dialog);
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, target, script = std::move(script)] {
        if (!target) {
            poll->deleteLater();
            return;
        }
        if (!target->isVisible() || QApplication::activeModalWidget() != target)
            return;
        poll->stop();
        poll->deleteLater();
        script();
        // Hang guard only: a dialog the script meant to close but that stayed open is cancelled.
        if (target && target->isVisible())
            QTimer::singleShot(30000, target, [target] {
                if (target && target->isVisible())
                    target->reject();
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
