#pragma once

// The component list of the new-plan dialog: one row per configured
// component that can be a step (not the music or the environment monitor),
// three to a line; it gathers the ticked rows' present states as the plan's steps.

#include "store/AmbixRecords.h"

#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QFrame>
#include <QList>

#include <memory>
#include <vector>

class QComponentPlanWidget;

class QComManagerWidgetPlan : public QFrame {
    Q_OBJECT
public:
    explicit QComManagerWidgetPlan(QWidget* parent = nullptr);
    ~QComManagerWidgetPlan() override;

    // Components and bindings pair by index (the panel's order).
    void initComponents(SDKDeviceMgrSvr* pDeviceMgrSvr, const QList<ComponentConfig>& components,
                        const std::vector<AmbixDeviceInfo*>& bindings);
    // Fills the first scene of `plan` with a step per ticked bound row (five
    // at most per type) and picks the controller of the last one; false after
    // a box when nothing can be sent.
    bool collectSteps(SDKDeviceMgrSvr* pDeviceMgrSvr, tagAmbixSceneMode* plan,
                      std::shared_ptr<DeviceMgr::IDevice>& device);
    void layoutRows();
    void clearRows();

    const std::vector<QComponentPlanWidget*>& rows() const { return m_vecRows; }

private:
    std::vector<QComponentPlanWidget*> m_vecRows;
};
