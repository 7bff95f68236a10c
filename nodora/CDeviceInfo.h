#pragma once

// One device's picture, model, software version, build date and serial
// number, as the device-manager service keeps them in its record.

#include <formkit/dialogs/NxCustomDialog.h>
#include <services/devicemgr/OrgRecords.h>

#include <QPixmap>

class QLabel;

namespace Ui {
struct CDeviceInfo {
    QLabel* label_Pic;
    QLabel* label_Modle;
    QLabel* label_V;
    QLabel* label_Ver;
    QLabel* label_Date;
    QLabel* label_SN;
    QLabel* label_Sn;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};
} // namespace Ui

class CDeviceInfo : public NXGUI::NxCustomDialog {
    Q_OBJECT
public:
    // The record is read only while the dialog is built.
    CDeviceInfo(const DeviceMgr::tagOrgDevice* pOrgDevice, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void LayOutColumns(QWidget* form);

    Ui::CDeviceInfo ui;
    const DeviceMgr::tagOrgDevice* m_pOrgDevice;
    QPixmap m_pixDevice;
};
