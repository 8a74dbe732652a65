#pragma once
// FindBar: the preview's find bar (object name FindBar), hidden until opened: "Localizar:", the
// text to find (FindText), the previous and next buttons (FindPrior, FindNext), where the match
// shown stands among all of them (FindStatus: "1 de 4", "Não encontrado") and a close button
// (FindClose). It only asks: the window searches the pages and says what it found (setResult).
//
// Keys in the text: Enter the next match, Shift+Enter the previous one, Esc closes the bar (not
// the window); the page keys also act on the pages (pageKeyPressed) and keep their usual effect
// on the caret. Owned by its Qt parent.
#include <QFrame>

class QLabel;
class QLineEdit;
class QToolButton;

namespace phmap {

class FindBar : public QFrame {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);
    ~FindBar() override;

    /// Shows the bar with the focus in its text, the text selected.
    void open();
    QString text() const;
    bool textHasFocus() const;

    /// Match `current` (0-based) of `total` is shown; with no match, "Não encontrado" unless
    /// nothing is being looked for.
    void setResult(int current, int total);

signals:
    void textEdited(const QString& text);
    void nextRequested();
    void priorRequested();
    void closeRequested();
    void pageKeyPressed(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* FindText = nullptr;
    QLabel* FindStatus = nullptr;
};

} // namespace phmap
