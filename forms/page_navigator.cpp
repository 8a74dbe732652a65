#include "forms/page_navigator.h"

#include "forms/beep.h"
#include "forms/button_pictures.h"
#include "forms/event_loop_errors.h"
#include "forms/flat_button.h"
#include "forms/form_style.h"
#include "forms/num_edit.h"
#include "forms/num_edit_text.h"
#include "platform/base/error.h"
#include "platform/base/format_settings.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <algorithm>

namespace phmap {
namespace {

// The page field as designed; it only ever grows from here.
constexpr int kPageFieldWidth = 34;

// The page field: Space moves the pages a screenful (the window acts on the key) instead of
// being a character the field refuses with a beep.
class PageField : public TNumEdit {
public:
    using TNumEdit::TNumEdit;

protected:
    void KeyPress(QChar& key) override
    {
        if (key == u' ')
            key = QChar();
    }
};

FlatButton* makePageButton(QWidget* parent, const char* name, QAction* action)
{
    auto* b = new FlatButton(parent);
    b->setDefaultAction(action);
    b->setObjectName(QString::fromLatin1(name));
    b->setIconSize(QSize(16, 16));
    b->setFixedSize(25, 25);
    return b;
}

// The value as the general floating-point format writes it: the digits alone for a whole
// number, the separator and the fraction otherwise, an exponent for very large values.
QString generalFormat(double value)
{
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), FormatSettings::decimalSeparator());
    return text.toUpper();
}

} // namespace

PageNavigator::PageNavigator(QAction* first, QAction* prior, QAction* next, QAction* last, QWidget* parent)
    : QFrame(parent)
{
    QBoxLayout* column = FormStyle::makeGroup(this, "Panel2", "Label2", tr("Paginação"));
    column->setContentsMargins(4, 3, 4, 3);

    NumEdit1 = new PageField(this);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    QFont pageFont = FormStyle::formFont();
    pageFont.setPixelSize(13);
    pageFont.setBold(true);
    NumEdit1->setFont(pageFont);
    NumEdit1->setFixedSize(kPageFieldWidth, 24);
    NumEdit1->setValue(1);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("PageCount"));

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(makePageButton(this, "SpeedButton3", first));
    row->addWidget(makePageButton(this, "SpeedButton4", prior));
    row->addSpacing(2);
    row->addWidget(NumEdit1);
    row->addSpacing(3);
    row->addWidget(m_count);
    row->addSpacing(2);
    row->addWidget(makePageButton(this, "SpeedButton5", next));
    row->addWidget(makePageButton(this, "SpeedButton6", last));
    column->addLayout(row);
    setPageCount(0, false);

    connect(NumEdit1, &TNumEdit::entered, this, &PageNavigator::pageFieldEntered);
    connect(NumEdit1, &TNumEdit::exited, this, [this] { EventLoopErrors::run(this, [this] { NumEdit1Exit(); }); });
    connect(NumEdit1, &TNumEdit::keyDown, this, [this](int key, Qt::KeyboardModifiers mods) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            EventLoopErrors::run(this, [this] { NumEdit1Exit(); });
        else
            emit pageFieldKeyDown(key, mods);
    });
}

PageNavigator::~PageNavigator() = default;

void PageNavigator::setPage(int page)
{
    m_page = page;
    NumEdit1->setValue(page);
}

void PageNavigator::setPageCount(int count, bool complete)
{
    m_pageCount = count;
    m_complete = complete;
    m_count->setText(countText());
    fitPageField();
}

QString PageNavigator::countText() const
{
    if (!m_complete)
        return tr("de …");
    // Grouped as the field shows the page number when it has no focus.
    return tr("de %1").arg(NumEditText::grouped(m_pageCount, 0, FormatSettings::decimalSeparator(),
                                               FormatSettings::thousandSeparator()));
}

void PageNavigator::focusPageField()
{
    NumEdit1->setFocus(Qt::ShortcutFocusReason);
    // Already in the field, the focus does not enter again: select here, so a number typed
    // replaces the old one.
    NumEdit1->selectAll();
}

bool PageNavigator::pageFieldHasFocus() const
{
    return NumEdit1->hasFocus();
}

void PageNavigator::NumEdit1Exit()
{
    const QString text = generalFormat(NumEdit1->Value());
    bool ok = false;
    const int page = text.toInt(&ok);
    if (!ok)
        throw Error(tr("'%1' is not a valid integer value").arg(text));
    if (page < 1 || (m_complete && page > m_pageCount)) {
        Beep::sound();
        setPage(m_page);
        return;
    }
    emit pageRequested(page);
}

void PageNavigator::fitPageField()
{
    const double largest = std::max(1, m_pageCount);
    const QString typed = NumEditText::fixed(largest, 0, FormatSettings::decimalSeparator());
    const QString shown = NumEditText::grouped(largest, 0, FormatSettings::decimalSeparator(),
                                              FormatSettings::thousandSeparator());
    NumEdit1->setFixedWidth(std::max({kPageFieldWidth, NumEdit1->widthFor(typed), NumEdit1->widthFor(shown)}));
}

} // namespace phmap
