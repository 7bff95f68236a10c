#pragma once

// One row of the new-plan dialog: a configured component with its picture and
// bound device, a tick that makes it a step of the plan and the delay of that
// step (0 to 60 seconds).

#include "SceneCalls.h"
#include "store/AmbixRecords.h"

#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QFrame>
#include <QPointer>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class ShadowEffect;

namespace Ui {

struct QComponentPlanWidget {
    QCheckBox* cbxSelect;
    QLabel* labelType;
    QLabel* label;
    QLabel* label_2;
    QLabel* labelTip;
    QLabel* labelPic;
    QLineEdit* edtTime;

    void setupUi(QWidget* row);
    void retranslateUi(QWidget* row);
};

} // namespace Ui

class QComponentPlanWidget : public QFrame {
    Q_OBJECT
public:
    QComponentPlanWidget(SDKDeviceMgrSvr* pDeviceMgrSvr, const ComponentConfig& component,
                         const AmbixDeviceInfo* binding, QWidget* parent = nullptr);
    ~QComponentPlanWidget() override;

    // The binding names a controller.
    bool isBinded() const { return m_stBinding.deviceId != 0; }
    // The tick is fully set.
    bool isSelected() const;
    std::shared_ptr<DeviceMgr::IDevice> lockDevice() const { return m_pDevice; }
    AmbixDeviceInfo bindInfo() const { return m_stBinding; }
    // The step of the bound device with the row's delay, its controller
    // looked up now (lockDevice; its state is read off the GUI thread).
    void prepareStep(SDKDeviceMgrSvr* pDeviceMgrSvr, SceneCalls::Step& step);

public slots:
    void on_edtTime_textChanged(QString text);

private:
    void initializationUi();
    // The delay box's seconds, 0 to 60 whatever the box holds.
    int delaySeconds() const;

    Ui::QComponentPlanWidget ui;
    ComponentConfig m_stComponent;
    AmbixDeviceInfo m_stBinding;
    std::shared_ptr<DeviceMgr::IDevice> m_pDevice;
    SDKDeviceMgrSvr* m_pDeviceMgrSvr;
    QPointer<ShadowEffect> m_pShadow; // lives beside the row, on the list
};
