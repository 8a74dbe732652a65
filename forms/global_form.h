#pragma once
// TCF_Global_Form7: the base window of the module's screens.
//
// It gives every screen the same look (a fixed-size window centred on the screen, a white tool
// strip across the top holding ToolBar1, a rule under the strip) and one keyboard rule: with key
// preview, Enter moves to the next control in tab order, or to the next column inside a data grid
// (EnterRule). Derived screens put their tool-bar buttons in ToolBar1 (addToToolBar) and their
// controls on the window below the strip, at fixed positions. The strip's parts keep their
// designed names as object names (Panel_ToolBar, Panel_TopToolBar, ToolBar1,
// Template_Separator1, Panel_Separator_1, Bevel_Panel). SetFlagField and SetFlagKey set how
// a dataset's fields take part in saving; call them once the dataset's fields exist (after open).
//
// The window is a QDialog: modal with exec(), modeless with show(). Owned by whoever creates it.
// Unlike a plain QDialog, Esc does not close it: the screens close through their own buttons.
#include "platform/data/field.h"

#include <QDialog>
#include <QStringList>
#include <memory>


namespace Ui {
class GlobalForm;
}

namespace phmap {

namespace data {
class Dataset;
}

class TCF_Global_Form7 : public QDialog {
    Q_OBJECT
public:
    explicit TCF_Global_Form7(QWidget* parent = nullptr);
    ~TCF_Global_Form7() override;

    /// The Enter rule, run for every character typed in any control of the window before that
    /// control sees it (key preview). Sets `key` to QChar() when the Enter is swallowed.
    void FormKeyPress(QObject* sender, QChar& key);

    /// For each named field, in order (names compared without regard to case): its provider flags
    /// become exactly `flags` and it is no longer required. A name that is not a field throws
    /// phmap::Error; the fields named before it stay changed.
    void SetFlagField(data::Dataset& dataset, const QStringList& fieldNames,
                      data::ProviderFlags flags);

    /// Marks the named fields (exact names, case included) as the key, with exactly
    /// {InUpdate, InWhere, InKey}, and takes every other field out of the update's condition
    /// (InWhere cleared). Required flags stay. An empty list changes nothing; a name that matches
    /// no field marks nothing.
    void SetFlagKey(data::Dataset& dataset, const QStringList& keyNames);

protected:
    /// Puts a control (a button, a divider) in ToolBar1 after the items already there.
    void addToToolBar(QWidget* item);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::GlobalForm> m_ui;
    QAction* m_panelSeparatorAction = nullptr;
    bool m_centred = false;
};

} // namespace phmap
