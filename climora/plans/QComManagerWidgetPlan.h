#pragma once

// The component list of the new-plan dialog: one row per configured
// component that can be a step (not the music or the environment monitor),
// three to a line; it gathers the ticked rows' present states as the plan's steps.

#include "SceneCalls.h"
#include "store/AmbixRecords.h"

#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QFrame>
#include <QList>
#include <QPointer>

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
    // A step per ticked bound row (five at most per type), in row order,
    // for SceneCalls::create: their states are read off the GUI thread and
    // the plan goes to the controller of the last one. False after a box
    // when there is nothing to send.
    // The controller of the ticked rows must be connected: the plan goes to it.
    bool collectSteps(SDKDeviceMgrSvr* pDeviceMgrSvr, std::vector<SceneCalls::Step>& steps);
    // Whether a bound row is ticked (the plan then goes to its controller).
    bool anyBoundRowTicked() const;
    // The state of step `index` of the last collectSteps could not be read:
    // one box, telling which device and what the operator can do.
    void showStepFailure(std::size_t index);
    void layoutRows();
    void clearRows();

    const std::vector<QComponentPlanWidget*>& rows() const { return m_vecRows; }

private:
    // The box telling that the controller of `binding` is not connected.
    void reportControllerAway(const AmbixDeviceInfo& binding);

    std::vector<QComponentPlanWidget*> m_vecRows;
    // The rows of the last collected steps, in step order.
    std::vector<QPointer<QComponentPlanWidget>> m_vecStepRows;
};
