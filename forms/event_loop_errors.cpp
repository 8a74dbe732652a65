#include "forms/event_loop_errors.h"

#include "forms/silent_abort.h"
#include "platform/base/file_output.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <exception>
#include <new>

namespace phmap {

void EventLoopErrors::run(QWidget* context, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const SilentAbort&) {
        // Stopped on purpose: nobody is told.
    } catch (const OutputError& e) {
        // Output failures come worded for the screens as well: the tools say them in English.
        show(context, e.screenMessage());
    } catch (const std::bad_alloc&) {
        // The library's own words ("std::bad_alloc") tell a user nothing.
        show(context, QCoreApplication::translate("phmap::EventLoopErrors", "Memória insuficiente para concluir a operação"));
    } catch (const DatabaseError& e) {
        // The server's memory failure (ORA-04030) is the same to the user, who still gets the
        // server's words for whoever reads the log.
        if (e.code() == 4030)
            show(context, QCoreApplication::translate("phmap::EventLoopErrors", "Memória insuficiente para concluir a operação (%1)")
                               .arg(e.message()));
        else
            show(context, e.message());
    } catch (const std::exception& e) {
        show(context, QString::fromUtf8(e.what()));
    }
}

void EventLoopErrors::show(QWidget* context, const QString& message)
{
    QString text = message;
    // Messages read as sentences: one that does not already end in punctuation gets a full stop.
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        text += QLatin1Char('.');
    QWidget* parent = context ? context->window() : nullptr;
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("EventLoopErrorBox"));
    box.exec();
}

} // namespace phmap
