#pragma once

// A combo box that opens a two-level menu in place of Qt's pop-up list: main
// entries, each with an optional sub-menu of sub entries. Choosing an entry
// shows its text in the box, records the chosen keys and, for an entry
// without a sub-menu, reports the choice.
#include <formkit/FormkitExport.h>
#include <formkit/menus/NxComboBox.h>

#include <QMap>
#include <QVector>

namespace NXGUI {

class NxMenuCustomComboxPrivate;

class FORMKIT_EXPORT NxMenuCustomCombox : public NxComboBox {
    Q_OBJECT
public:
    explicit NxMenuCustomCombox(QWidget* parent);
    ~NxMenuCustomCombox() override;

    // Builds or rebuilds the menu: main entries and sub entries in ascending
    // key order; every action carries its key as data. The choice survives.
    void InitMenu(QMap<int, QString>& mainItems, QMap<int, QMap<int, QString>>& subItems);
    // The keys of the last choice: one key, or all sub keys of a main entry
    // chosen as a whole; empty before the first choice.
    void GetCurrentChosenItem(QVector<int>& out);

    void showPopup() override;
    void hidePopup() override;

signals:
    // An entry without a sub-menu was chosen: the main entry it was opened under, and its own key.
    void SignalItemChange(int nMainItem, int nSubItem);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void OnMainMenuActionHover();

private:
    NxMenuCustomComboxPrivate* d_func();
    const NxMenuCustomComboxPrivate* d_func() const;

    NxMenuCustomComboxPrivate* d_ptr;
    friend class NxMenuCustomComboxPrivate;
};

} // namespace NXGUI
