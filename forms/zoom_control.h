#pragma once
// ZoomControl: the preview's zoom group "Zoom" (object name Panel3): a navy title (Label3) over
// the zoom list AdrockComboBox1 ("Largura da Página", "Página Inteira", "Tamanho Normal", "10%",
// "25%", "50%", "75%", "100%", "150%"). Each entry carries its zoom as data, so nothing depends on
// its wording: the page width, the whole page, or a percentage.
//
// The list shows the zoom in force (showZoom): a percentage not in the list, reached by Ctrl with
// the wheel or remembered from an earlier window, shows as an entry of its own at the end. A
// choice by the user (zoomChosen) is the only thing it sends; the window applies it.
//
// The zoom kept for the user is the entry's data in words of its own ("page-width",
// "whole-page", "75"); readSaved() also reads the list's wordings that were kept before, once.
//
// Owned by its Qt parent.
#include <QFrame>
#include <optional>

class QComboBox;

namespace phmap {

class ZoomControl : public QFrame {
    Q_OBJECT
public:
    /// The viewer's zoom settings (report::Viewer::ZoomSetting), in the same order.
    enum class Setting { PageWidth, WholePage, Percentage };

    /// A zoom: a setting, and the percentage when the setting is Percentage.
    struct Zoom {
        Setting setting = Setting::PageWidth;
        int percentage = 100;
        bool operator==(const Zoom&) const = default;
    };

    explicit ZoomControl(QWidget* parent = nullptr);
    ~ZoomControl() override;

    /// Selects the entry of `zoom` without sending zoomChosen.
    void showZoom(const Zoom& zoom);
    /// The zoom of the entry shown.
    Zoom shownZoom() const;

    /// Ctrl+Z: the focus to the list.
    void focusList();
    bool listHasFocus() const;

    /// The words a zoom is kept in.
    static QString savedForm(const Zoom& zoom);
    /// A kept zoom, in today's words or in the list's old wording; nothing for a value that is
    /// neither, or a percentage outside the viewer's bounds.
    static std::optional<Zoom> readSaved(const QString& saved);

signals:
    /// The user chose an entry (mouse, or the arrow keys on the closed list).
    void zoomChosen(const phmap::ZoomControl::Zoom& zoom);
    /// A page key (Page Up, Page Down, Home, End, Space) pressed on the list: the window's, not
    /// the list's.
    void pageKeyPressed(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int indexOf(const Zoom& zoom) const;

    QComboBox* AdrockComboBox1 = nullptr;
    int m_customIndex = -1; // the entry of a percentage not in the list, if any
};

} // namespace phmap
