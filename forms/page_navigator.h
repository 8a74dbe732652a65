#pragma once
// PageNavigator: the preview's navigation group "Paginação" (object name Panel2). Under its navy
// title (Label2) a row holds the buttons for the first and the previous page (SpeedButton3,
// SpeedButton4), the page field NumEdit1 with the page count beside it ("de 8", "de …" while the
// later pages are still being laid out), and the buttons for the next and the last page
// (SpeedButton5, SpeedButton6). The buttons show the window's actions, so a button, its menu item
// and its key are one thing; the row is a layout, so a wider page field moves its neighbours.
//
// The page field asks for a page (pageRequested) when it is left or on Enter. A number outside
// the document (below 1, or beyond the last page once the count is known) is refused with the
// beep and the field goes back to the page shown; a text that is no whole number is an error for
// the event loop's message box. While it has the focus its whole text is selected, also after
// Ctrl+G (focusPageField), so a number typed replaces it.
//
// Owned by its Qt parent; the actions must outlive it.
#include <QFrame>

class QAction;
class QLabel;

namespace phmap {

class TNumEdit;

class PageNavigator : public QFrame {
    Q_OBJECT
public:
    /// `first`, `prior`, `next`, `last`: the window's actions for the four buttons.
    PageNavigator(QAction* first, QAction* prior, QAction* next, QAction* last, QWidget* parent = nullptr);
    ~PageNavigator() override;

    /// The page shown (1-based; 0 while none): the field shows it unless the user is typing.
    void setPage(int page);
    int page() const { return m_page; }
    /// The pages there are so far; `complete` once the count is final. Widens the page field
    /// for the largest number, typed and grouped.
    void setPageCount(int count, bool complete);
    /// "de 8", or "de …" while the count is not final.
    QString countText() const;

    /// Ctrl+G: the focus to the page field with its whole text selected.
    void focusPageField();
    bool pageFieldHasFocus() const;

signals:
    /// The user asked for that page (a number within the document as far as it is known).
    void pageRequested(int page);
    /// The page field received the focus.
    void pageFieldEntered();
    /// A key other than Enter went down in the page field (it keeps its usual effect there).
    void pageFieldKeyDown(int key, Qt::KeyboardModifiers modifiers);

private:
    /// Reads the field and asks for its page; throws phmap::Error for a text that is no whole
    /// 32-bit number.
    void NumEdit1Exit();
    void fitPageField();

    TNumEdit* NumEdit1 = nullptr;
    QLabel* m_count = nullptr;
    int m_page = 0;
    int m_pageCount = 0;
    bool m_complete = false;
};

} // namespace phmap
