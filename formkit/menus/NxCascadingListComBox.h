#pragma once

// A combo box for choosing a whole group or one member of a group. Its
// pop-up lists the groups; resting on a group with members opens a second
// list beside it at twice the box's width. Clicking a group chooses all its
// members' keys, clicking a member that key alone; the box shows the text.
#include <formkit/FormkitExport.h>
#include <formkit/menus/NxCustomComboBox.h>

#include <QMap>
#include <QVector>

namespace NXGUI {

class NxCascadingListWidget;

class FORMKIT_EXPORT NxCascadingListComBox : public NxCustomComboBox {
    Q_OBJECT
public:
    explicit NxCascadingListComBox(QWidget* parent = nullptr);
    ~NxCascadingListComBox() override;

    // Only the first call has an effect.
    void InitDate(QMap<int, QString> mainItems, QMap<int, QMap<int, QString>> subItems);
    void GetCurrentChosenItem(QVector<int>& out);

    void showPopup() override;

protected slots:
    void OnMainListItemClicked(int nItemValue, QString strItemName);
    void OnCascadingListItemClicked(int nItemValue, QString strItemName);
    void OnCascadingListVisibleChange(bool bVisible);

private:
    NxCascadingListWidget* m_pCascadingList = nullptr;
    QVector<int> m_vecChosen;
};

} // namespace NXGUI
