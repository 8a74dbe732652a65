#include "forms/zoom_control.h"

#include "forms/form_style.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>

namespace phmap {
namespace {

const QString PageWidthWord = QStringLiteral("page-width");
const QString WholePageWord = QStringLiteral("whole-page");

QVariant dataOf(const ZoomControl::Zoom& zoom)
{
    return ZoomControl::savedForm(zoom);
}

bool isPageKey(const QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Space:
        return true;
    default:
        return false;
    }
}

} // namespace

ZoomControl::ZoomControl(QWidget* parent) : QFrame(parent)
{
    QBoxLayout* column = FormStyle::makeGroup(this, "Panel3", "Label3", tr("Zoom"));
    column->setContentsMargins(7, 3, 7, 3);

    AdrockComboBox1 = new QComboBox(this);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setEditable(false);
    AdrockComboBox1->addItem(tr("Largura da Página"), dataOf({Setting::PageWidth}));
    AdrockComboBox1->addItem(tr("Página Inteira"), dataOf({Setting::WholePage}));
    AdrockComboBox1->addItem(tr("Tamanho Normal"), dataOf({Setting::Percentage, 100}));
    for (int percentage : {10, 25, 50, 75, 100, 150})
        AdrockComboBox1->addItem(tr("%1%").arg(percentage), dataOf({Setting::Percentage, percentage}));
    // The designed width unless the workstation's font needs more for "Largura da Página".
    AdrockComboBox1->setMinimumWidth(124);
    AdrockComboBox1->installEventFilter(this);

    column->addWidget(AdrockComboBox1);

    connect(AdrockComboBox1, &QComboBox::activated, this, [this](int index) {
        if (const std::optional<Zoom> zoom = readSaved(AdrockComboBox1->itemData(index).toString()))
            emit zoomChosen(*zoom);
    });
}

ZoomControl::~ZoomControl() = default;

QString ZoomControl::savedForm(const Zoom& zoom)
{
    switch (zoom.setting) {
    case Setting::PageWidth:
        return PageWidthWord;
    case Setting::WholePage:
        return WholePageWord;
    case Setting::Percentage:
        break;
    }
    return QString::number(zoom.percentage);
}

std::optional<ZoomControl::Zoom> ZoomControl::readSaved(const QString& saved)
{
    // Today's words, then the list's Portuguese wording, which was what a zoom was kept as.
    if (saved == PageWidthWord || saved == QStringLiteral("Largura da Página"))
        return Zoom{Setting::PageWidth};
    if (saved == WholePageWord || saved == QStringLiteral("Página Inteira"))
        return Zoom{Setting::WholePage};
    if (saved == QStringLiteral("Tamanho Normal"))
        return Zoom{Setting::Percentage, 100};
    QString digits = saved;
    if (digits.endsWith(QLatin1Char('%')))
        digits.chop(1);
    bool ok = false;
    const int percentage = digits.toInt(&ok);
    // The list's "10%" is kept as its own word: the viewer brings it to its lower bound.
    if (!ok || percentage < 10 || percentage > report::Viewer::MaxZoomPercentage)
        return std::nullopt;
    return Zoom{Setting::Percentage, percentage};
}

int ZoomControl::indexOf(const Zoom& zoom) const
{
    // The entry shown stays when it says the same ("Tamanho Normal" or "100%").
    const int current = AdrockComboBox1->currentIndex();
    if (current >= 0 && readSaved(AdrockComboBox1->itemData(current).toString()) == zoom)
        return current;
    // From the end: a percentage shows as itself ("100%") rather than as "Tamanho Normal".
    for (int i = AdrockComboBox1->count() - 1; i >= 0; --i)
        if (i != m_customIndex && readSaved(AdrockComboBox1->itemData(i).toString()) == zoom)
            return i;
    return -1;
}

void ZoomControl::showZoom(const Zoom& zoom)
{
    const QSignalBlocker quiet(AdrockComboBox1);
    int index = indexOf(zoom);
    if (index < 0 || index == m_customIndex) {
        // A percentage of no entry: shown as one of its own at the end of the list.
        if (m_customIndex < 0) {
            AdrockComboBox1->addItem(QString());
            m_customIndex = AdrockComboBox1->count() - 1;
        }
        AdrockComboBox1->setItemText(m_customIndex, tr("%1%").arg(zoom.percentage));
        AdrockComboBox1->setItemData(m_customIndex, dataOf(zoom));
        index = m_customIndex;
    } else if (m_customIndex >= 0) {
        AdrockComboBox1->removeItem(m_customIndex);
        m_customIndex = -1;
    }
    AdrockComboBox1->setCurrentIndex(index);
}

ZoomControl::Zoom ZoomControl::shownZoom() const
{
    return readSaved(AdrockComboBox1->currentData().toString()).value_or(Zoom{});
}

void ZoomControl::focusList()
{
    AdrockComboBox1->setFocus(Qt::ShortcutFocusReason);
}

bool ZoomControl::listHasFocus() const
{
    return AdrockComboBox1->hasFocus();
}

bool ZoomControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == AdrockComboBox1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The closed list would change the zoom on these keys; here they turn pages.
        if (isPageKey(key)) {
            emit pageKeyPressed(key->key(), key->modifiers());
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace phmap
