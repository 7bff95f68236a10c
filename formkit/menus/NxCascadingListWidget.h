#pragma once

// The pop-up of the cascading list combo box: a list of main entries and,
// while the pointer rests on a main entry that has sub entries, a second list
// with those beside it. Main-list items carry their key in role
// Qt::UserRole + 1, sub-list items in Qt::UserRole + 2. Neither list scrolls:
// rows that do not fit are cut off.
#include <formkit/FormkitExport.h>
#include <formkit/menus/NxComboBoxPopupContainer.h>

#include <QMap>

class QListWidgetItem;

namespace NXGUI {

class NxListWidget;

class FORMKIT_EXPORT NxCascadingListWidget : public NxComboBoxPopupContainer {
    Q_OBJECT
public:
    static constexpr int MainKeyRole = Qt::UserRole + 1;
    static constexpr int SubKeyRole = Qt::UserRole + 2;

    explicit NxCascadingListWidget(QWidget* parent = nullptr);
    ~NxCascadingListWidget() override;

    // Replaces the maps and appends the main entries in ascending key order
    // (the main list is not emptied first).
    void InitDate(QMap<int, QString> mainItems, QMap<int, QMap<int, QString>> subItems);
    // The stored sub entries of a main key, or null.
    const QMap<int, QString>* GetCascadingMapByMainListItem(int nMainKey) const;
    void SetCascadingListVisible(bool bVisible);
    // Fixes the heights of both lists and of the pop-up from the main list's rows.
    void AdjustListSize();

signals:
    void SignalMainListItemClicked(int nItemValue, QString strItemName);
    void SignalCascadingListItemClicked(int nItemValue, QString strItemName);
    void SignalCascadingListVisibleChange(bool bVisible);

protected slots:
    void OnMainListItemEnter(QListWidgetItem* pItem);
    void OnMainListItemClicked(QListWidgetItem* pItem);
    void OnCascadingListItemClicked(QListWidgetItem* pItem);

private:
    NxListWidget* m_pMainList;
    NxListWidget* m_pSubList;
    QMap<int, QString> m_mapMain;
    QMap<int, QMap<int, QString>> m_mapSub;
};

} // namespace NXGUI
