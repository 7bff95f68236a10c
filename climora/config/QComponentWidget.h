#pragma once

// One row of the component page: the component's type picture and name, and
// a combo box offering "无" and the controller devices of the component's
// type; the device chosen is the row's binding.

#include "store/AmbixRecords.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <map>
#include <vector>

class QComboBox;
class QLabel;
class QComManagerWidget;
class ShadowEffect;

namespace Ui {

struct QComponentWidget {
    QLabel* labelPic;
    QWidget* widget;
    QWidget* wgtType;
    QLabel* label;
    QLabel* labelType;
    QWidget* wgtID;
    QLabel* label_2;
    QLabel* labelID;
    QWidget* wgtIP;
    QLabel* label_3;
    QLabel* labelIP;
    QWidget* wgtBind;
    QLabel* label_4;
    QComboBox* cbxDevice;

    void setupUi(QWidget* row);
    void retranslateUi(QWidget* row);
};

} // namespace Ui

class QComponentWidget : public QWidget {
    Q_OBJECT
public:
    // typeCounts: how many earlier rows of each type took a default device;
    // the row proposes the next one. `page` answers the other rows' choices.
    // `controllers`: the device list's controllers (address and port).
    QComponentWidget(const ComponentConfig& component, const std::vector<AmbixDeviceList>& deviceLists,
                     const std::vector<AmbixDeviceInfo>& controllers, const std::map<int, int>& typeCounts,
                     int rowIndex, QComManagerWidget* page);
    ~QComponentWidget() override;

    // The device chosen for this row; all zero while none is.
    AmbixDeviceInfo* GetBinding() { return &m_stBinding; }
    // The combo box's current device (all zero for "无").
    AmbixDeviceInfo* GetCurrentDevice();
    // Selects the first device with the same login handle and ID; false when
    // the box offers none.
    bool SelectDevice(const AmbixDeviceInfo* info);
    // The row's control is bound to a device the box does not offer (its
    // controller is away, or no longer lists it): the binding is offered and
    // chosen as it stands, marked so, and stays unless the operator picks
    // another device. Nothing is proposed in its place.
    void KeepBinding(const AmbixDeviceInfo& info);
    // True when the combo box shows that device (same login handle and ID).
    bool Shows(const AmbixDeviceInfo& info);
    // Back to "无", without asking anybody.
    void ClearChoice();
    const std::map<int, int>& GetTypeCounts() const { return m_mapTypeCount; }

    QComboBox* deviceBox() const { return ui.cbxDevice; }

public slots:
    void slotCurrentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void InitUi();
    // Offers the device: the box shows its name (and its controller's, where
    // several are on the page) cut to its room, the opened list both whole;
    // `tip` is the item's tool tip. Its index.
    int AddDevice(const AmbixDeviceInfo& entry, const QString& tip);

    Ui::QComponentWidget ui;
    ComponentConfig m_stComponent;
    std::vector<AmbixDeviceList> m_vecDeviceLists;
    std::vector<AmbixDeviceInfo> m_vecControllers;
    std::map<int, int> m_mapTypeCount;
    AmbixDeviceInfo m_stBinding;
    AmbixDeviceInfo m_stCurrent;
    QPixmap m_pixType;
    int m_nRowIndex;
    int m_nLastIndex = 0;
    int m_nKeptIndex = -1; // the item of the binding KeepBinding offers; -1: none
    QString m_strKeptNote; // what the address line says of it
    QComManagerWidget* m_pPage;
    QPointer<ShadowEffect> m_pShadow; // lives beside the row, on the page
};
