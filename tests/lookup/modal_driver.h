#pragma once
// Drives a modal dialog from inside its own event loop, as a person at the keyboard would: the
// script runs once the dialog is the active modal window. A guard cancels a dialog that the
// script left open, so a broken behaviour fails the test instead of hanging it.
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace phmap::test {

/// Runs `script` once `dialog` is shown and modal. Call before the call that shows it.
void whenShown(QDialog* dialog, std::function<void()> script);

/// Closes the next message box that appears (with its default button) and returns its text;
/// empty when none appeared while `action` ran.
QString messageBoxDuring(const std::function<void()>& action);

/// Whether a message box opened while `action` ran.
bool anyMessageBoxDuring(const std::function<void()>& action);

/// Types `text` into `widget` key by key, accented letters included.
void typeInto(QWidget* widget, const QString& text);

} // namespace phmap::test
