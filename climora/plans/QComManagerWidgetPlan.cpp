/*
 * Builds the rows from paired components and bindings, then turns the ticked bound rows into the
 * steps of a plan. initComponents has to run before collectSteps, which walks the rows, numbers
 * the steps within each device type and refuses a selection that is empty, spread over two
 * controllers or on one that is not connected. It also remembers the row behind each step, so that
 * showStepFailure, called later with a step's index, can name the device that could not be read.
 */
#include "QComManagerWidgetPlan.h"

#include "QComponentPlanWidget.h"
#include "SceneRecords.h"
#include "config/TileGrid.h"
#include "page/ControllerNames.h"

#include <formkit/dialogs/NxMessageBox.h>
#include <foundation/Log.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Both devices are on the same controller: named by address and port, or
// (bindings that name none) by login handle.
bool OnOneController(const AmbixDeviceInfo& a, const AmbixDeviceInfo& b)
{
    if (NamesController(a) || NamesController(b))
        return SameController(a, b);
    return a.deviceId == b.deviceId;
}

// The components that are never a step of a plan.
bool TakesNoStep(int type)
{
    return type == 11 || type == 8;
}

} // namespace

QComManagerWidgetPlan::QComManagerWidgetPlan(QWidget* parent) : QFrame(parent)
{
    setObjectName("QComManagerWidgetPlan");
    resize(400, 300);
}

QComManagerWidgetPlan::~QComManagerWidgetPlan()
{
    clearRows();
}

// Deleting a row also nulls its QPointer in m_vecStepRows, so a step failure reported after the
// list is rebuilt finds no row and shows no box.
void QComManagerWidgetPlan::clearRows()
{
    for (QComponentPlanWidget* row : m_vecRows)
        delete row;
    m_vecRows.clear();
}

void QComManagerWidgetPlan::initComponents(SDKDeviceMgrSvr* pDeviceMgrSvr, const QList<ComponentConfig>& components,
                                           const std::vector<AmbixDeviceInfo*>& bindings)
{
    clearRows();
    // The shorter list sets the end. A component left out below still uses up its index, so the
    // later ones keep their own bindings.
    for (int i = 0; i < components.size() && static_cast<std::size_t>(i) < bindings.size(); ++i) {
        if (TakesNoStep(components[i].nType))
            continue;
        auto* row = new QComponentPlanWidget(pDeviceMgrSvr, components[i], bindings[i], this);
        // Qt keeps a child added to an already visible parent hidden until it is shown.
        row->show();
        m_vecRows.push_back(row);
    }
    layoutRows();
}

void QComManagerWidgetPlan::layoutRows()
{
    LayOutTiles(this, m_vecRows);
}

// Returns false with steps and m_vecStepRows both empty, whichever check fails, and only after a
// box has told the operator why.
bool QComManagerWidgetPlan::collectSteps(SDKDeviceMgrSvr* pDeviceMgrSvr, std::vector<SceneCalls::Step>& steps)
{
    steps.clear();
    m_vecStepRows.clear();
    int bound = 0;
    int selected = 0;
    std::map<QByteArray, int> stepCounts;
    for (QComponentPlanWidget* row : m_vecRows) {
        if (!row->isBinded())
            continue;
        ++bound;
        if (!row->isSelected())
            continue;
        ++selected;
        const AmbixDeviceInfo info = row->bindInfo();
        // Cut at the field's size: a type that fills its array has no terminating zero.
        const QByteArray type(info.type, static_cast<int>(strnlen(info.type, sizeof info.type)));
        int& taken = stepCounts[type];
        if (taken >= AMBIX_SCENE_SLOTS)
            continue; // a type holds five steps
        if (type == "EnvironmentMonitor") {
            // Ends the walk: the steps so far make the plan.
            Foundation::Console("EnvironmentMonitor\n");
            break;
        }
        SceneCalls::Step step;
        row->prepareStep(pDeviceMgrSvr, step);
        // taken refers into stepCounts, so the slots of each type count up on their own: two
        // ticked devices of one type and then one of another get 0, 1 and 0.
        step.slot = taken++;
        steps.push_back(step);
        // Pushed together with the step, so index i names the same device in both lists.
        m_vecStepRows.emplace_back(row);
    }
    // The first reason that applies is told. A lone ticked row of type "EnvironmentMonitor" counts
    // as bound and selected but ends the walk before a step is made, so the text is the third one.
    if (bound == 0 || selected == 0 || steps.empty()) {
        const QString text = bound == 0      ? tr("No Bind Device")
                             : selected == 0 ? tr("No Select Device")
                                             : tr("Select Device Error");
        NXGUI::NxMessageBox::ShowInformation(nullptr, tr("Prompt"), text, NXGUI::NxMessageBox::Yes);
        return false;
    }
    // A plan is kept and run by one controller, on its own devices: steps on
    // another controller's devices would move that one's devices of the same IDs.
    for (const QPointer<QComponentPlanWidget>& row : m_vecStepRows) {
        const AmbixDeviceInfo first = m_vecStepRows.front()->bindInfo();
        const AmbixDeviceInfo other = row->bindInfo();
        if (OnOneController(first, other))
            continue;
        NXGUI::NxMessageBox::ShowInformation(
            this, tr("Prompt"),
            tr("A plan runs on one controller, and the ticked devices are on two: %1 and %2. Tick the devices of one "
               "controller only.")
                .arg(ControllerNames::Page().Label(first), ControllerNames::Page().Label(other)),
            NXGUI::NxMessageBox::Yes);
        steps.clear();
        m_vecStepRows.clear();
        return false;
    }
    // The plan goes to the controller its rows name, whichever the page follows.
    if (!steps.front().device.lock()) {
        // The steps share one controller by now, so the first row's binding speaks for the rest.
        reportControllerAway(m_vecStepRows.front()->bindInfo());
        steps.clear();
        m_vecStepRows.clear();
        return false;
    }
    return true;
}

bool QComManagerWidgetPlan::anyBoundRowTicked() const
{
    return std::any_of(m_vecRows.begin(), m_vecRows.end(),
                       [](const QComponentPlanWidget* row) { return row->isBinded() && row->isSelected(); });
}

void QComManagerWidgetPlan::reportControllerAway(const AmbixDeviceInfo& binding)
{
    NXGUI::NxMessageBox::ShowInformation(
        this, tr("Prompt"),
        tr("The controller %1 of the ticked devices is not connected. Make the plan once it is back, or tick the "
           "devices of a connected controller.")
            .arg(ControllerNames::Page().Label(binding)),
        NXGUI::NxMessageBox::Yes);
}

void QComManagerWidgetPlan::showStepFailure(std::size_t index)
{
    QComponentPlanWidget* row = index < m_vecStepRows.size() ? m_vecStepRows[index].data() : nullptr;
    if (!row)
        return;
    const AmbixDeviceInfo info = row->bindInfo();
    if (!row->lockDevice()) {
        reportControllerAway(info);
        return;
    }
    NXGUI::NxMessageBox::ShowInformation(this, tr("Prompt"),
                                         tr("The state of %1 could not be read from its controller %2. Check the "
                                            "device and confirm again, or untick it.")
                                             .arg(ControllerNames::Page().DeviceName(info),
                                                  ControllerNames::Page().Label(info)),
                                         NXGUI::NxMessageBox::Yes);
}
