#pragma once

// One device card of the page's card view: picture, title, type, model,
// address and port, an online indicator, a check box and two small buttons
// (modify, delete) shown while the mouse is over the card.

#include "TabDevice.h"

#include <services/devicemgr/OrgRecords.h>

#include <QPixmap>
#include <QWidget>

#include <cstdint>

class CDevMgrWidget;
class QCheckBox;
class QLabel;
class QPushButton;
namespace DeviceMgr {
class SDKDeviceMgrSvr;
}

namespace Ui {
// The card's form: children at fixed places on a 231 x 263 card.
struct CDeviceWidget {
    QCheckBox* cbSelect;
    QPushButton* btnUpdate;
    QPushButton* btnDelete;
    QLabel* lablePic;
    QLabel* label_Type_2;
    QLabel* label_let_Name;
    QPushButton* btnOnline;
    QLabel* label_Type;
    QLabel* label_let_Type;
    QLabel* label_Module;
    QLabel* label_let_Module;
    QLabel* label_Ip;
    QLabel* label_let_Ip;
    QLabel* label_Port;
    QLabel* label_let_Port;

    void setupUi(QWidget* card);
    void retranslateUi(QWidget* card);
};
} // namespace Ui

class CDeviceWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 231;
    static constexpr int kHeight = 263;

    CDeviceWidget(TabDevice_t* pTabDevice, DeviceMgr::SDKDeviceMgrSvr* pDeviceMgrSvr, CDevMgrWidget* pPage,
                  QWidget* parent);
    ~CDeviceWidget() override;

    void InitCard();
    void UpdateCard(const DeviceMgr::tagOrgDevice& record);
    void SetOnlineState(bool online);
    void SetCheckState(int state);
    Qt::CheckState GetCheckState() const;
    void SetCheckVisible(bool visible);
    TabDevice_t* GetTabDevice() { return &m_stuTabDev; }

    const Ui::CDeviceWidget& Form() const { return ui; }

signals:
    void SignalDeleteDevice(TabDevice_t* pstuTabDev, CDeviceWidget* pWidget);
    void SignalStateChanged(qint64 iUniqueID, int nCheck, CDeviceWidget* pWidget);
    // The modify button asks the page for the modify dialog of this device.
    void SignalModifyDevice(qint64 iUniqueID, CDeviceWidget* pWidget);

public slots:
    void OnBtnDel();
    void OnBtnUpdate();
    void OnStateChanged(int state);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowPicture(int deviceType, const QString& deviceModel);
    void ShowName(const QString& name);
    void ShowAddress(const QString& address);

    Ui::CDeviceWidget ui;
    QPixmap m_pixDevice;
    TabDevice_t m_stuTabDev;
    DeviceMgr::SDKDeviceMgrSvr* m_pDeviceMgrSvr;
    bool m_bCheckVisible = false;
};
