/*
 * Turns what the user does in the search text and its buttons into signals, and shows the result
 * handed back through setResult(). The bar keeps no search state beyond the text itself. Keys
 * reach eventFilter() before the line edit, which decides whether the edit still gets them.
 */
#include "forms/find_bar.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace phmap {

FindBar::FindBar(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FindBar"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* caption = new QLabel(tr("Localizar:"), this);
    FindText = new QLineEdit(this);
    FindText->setObjectName(QStringLiteral("FindText"));
    FindText->setPlaceholderText(tr("número do brinco ou outro texto"));
    FindText->setClearButtonEnabled(true);
    FindText->setMinimumWidth(220);
    // The line edit has the focus, so its keys are caught here rather than in the bar's own key
    // handlers.
    FindText->installEventFilter(this);
    auto makeButton = [this](const char* name, const QString& text, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus); // the focus stays in the text
        return b;
    };
    QToolButton* prior = makeButton("FindPrior", tr("Anterior"), tr("Ocorrência anterior (Shift+F3)"));
    QToolButton* next = makeButton("FindNext", tr("Próxima"), tr("Próxima ocorrência (Enter, F3)"));
    FindStatus = new QLabel(this);
    FindStatus->setObjectName(QStringLiteral("FindStatus"));
    QToolButton* close = makeButton("FindClose", tr("Fechar"), tr("Fechar a busca (Esc)"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(caption);
    row->addWidget(FindText);
    row->addWidget(prior);
    row->addWidget(next);
    row->addWidget(FindStatus);
    row->addStretch(1);
    row->addWidget(close);
    // An explicit hide keeps the bar hidden when its parent is shown; open() brings it up.
    hide();

    // textChanged, unlike QLineEdit's own textEdited, also reports text set by code.
    connect(FindText, &QLineEdit::textChanged, this, &FindBar::textEdited);
    connect(prior, &QToolButton::clicked, this, &FindBar::priorRequested);
    connect(next, &QToolButton::clicked, this, &FindBar::nextRequested);
    connect(close, &QToolButton::clicked, this, &FindBar::closeRequested);
}

FindBar::~FindBar() = default;

void FindBar::open()
{
    show();
    FindText->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, typing at once replaces it.
    FindText->selectAll();
}

QString FindBar::text() const
{
    return FindText->text();
}

bool FindBar::textHasFocus() const
{
    return FindText->hasFocus();
}

void FindBar::setResult(int current, int total)
{
    // Match 0 of 4 reads "1 de 4". A total of 0 or a negative current counts as no match, and text
    // made only of blanks then leaves the status empty.
    if (total > 0 && current >= 0)
        FindStatus->setText(tr("%1 de %2").arg(current + 1).arg(total));
    else
        FindStatus->setText(FindText->text().trimmed().isEmpty() ? QString() : tr("Não encontrado"));
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FindText && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            emit closeRequested();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Returning true keeps Enter from the line edit and from the window, so it does
            // nothing beyond this request.
            emit (key->modifiers() & Qt::ShiftModifier) ? priorRequested() : nextRequested();
            return true;
        }
        // Blanks are part of what is looked for: Space types here.
        if (key->key() != Qt::Key_Space)
            emit pageKeyPressed(key->key(), key->modifiers());
    } else if (watched == FindText && event->type() == QEvent::ShortcutOverride
               && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Esc closes the find bar, not the window.
        event->accept();
        // Once the override is accepted, Qt sends Esc as an ordinary key press instead of
        // triggering a shortcut, and the branch above then asks to close.
        return true;
    }
    // Keys announced by pageKeyPressed also end here and are not consumed, so the line edit still
    // acts on them. The signal carries letters too; its receiver has to pick out the keys it
    // wants.
    return QFrame::eventFilter(watched, event);
}

} // namespace phmap
