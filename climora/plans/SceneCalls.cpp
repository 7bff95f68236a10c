/*
 * Makes the plan calls to a controller as posted tasks and tells each end under the request number
 * the caller was given. manage, create and run fill a Call and leave the rest to start, which
 * reads a new plan's steps from their devices, then sends the call and repeats it as allowed.
 * readRun instead fetches the plans and has JudgePlan compare the devices' present states with
 * what the plan sets.
 */
#include "SceneCalls.h"

#include "SceneRecords.h"
#include "controls/AmbixStatusRecord.h"
#include "page/AnswerTime.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

namespace {

// The step's device state, read into its place of the plan's first scene.
bool ReadStep(const SceneCalls::Step& step, tagAmbixSceneItem& scene)
{
    std::shared_ptr<DeviceMgr::IDevice> device = step.device.lock();
    // SceneStep gives a place inside the plan itself, so the state read lands directly in the
    // record that will be sent.
    tagAmbixBaseControl* record = SceneStep(scene, step.type, step.slot);
    if (!device || !record)
        return false;
    record->DelayTime = step.delay;
    tagAMBIX_DEVICE_ID key = {step.id.constData(), step.type.constData()};
    return device->GetDeviceStatusByID(&key, record) == 0;
}

} // namespace

PlanSeen JudgePlan(const tagAmbixSceneItem& plan, std::chrono::steady_clock::time_point sent, const StepState& state)
{
    tagAmbixSceneItem steps;
    std::memcpy(&steps, &plan, sizeof steps);
    // Stays false when no step could be judged, for instance while their delays are still running;
    // the verdict is then Unknown.
    bool told = false;
    for (int code = 0; code < kDeviceTypeCount; ++code) {
        const QByteArray type = DeviceTypeText(code);
        for (int slot = 0; slot < AMBIX_SCENE_SLOTS; ++slot) {
            const tagAmbixBaseControl* step = SceneStep(steps, type, slot);
            if (!step || step->DeviceID[0] == '\0')
                continue; // no step type, or a free place
            // 12 seconds after sending, a step with a delay of 30 is passed over and one with 10
            // is judged; a negative delay counts as 0.
            if (std::chrono::steady_clock::now() - sent < std::chrono::seconds(std::max(step->DelayTime, 0)))
                continue;
            AmbixStatusRecord asked;
            std::memset(&asked, 0, sizeof asked);
            // The size of a step record depends on its type, so only that many bytes are copied
            // and the rest stays zero.
            std::memcpy(&asked, step, SceneStepSize(type));
            AmbixStatusRecord found;
            std::memset(&found, 0, sizeof found);
            // strnlen stops at the end of the field, so an ID that fills it without a closing zero
            // is not read past.
            const QByteArray id(step->DeviceID, static_cast<int>(strnlen(step->DeviceID, sizeof step->DeviceID)));
            const StateFound got = state(id, type, &found);
            // A failed read ends the judging as Unknown, and a step not shown ends it as NotShown,
            // even after steps that were shown; None only passes over the step.
            if (got == StateFound::Failed)
                return PlanSeen::Unknown;
            if (got == StateFound::None)
                continue;
            const CommandSeen seen = CommandInState(code, asked, found);
            if (seen == CommandSeen::NotShown)
                return PlanSeen::NotShown;
            told |= seen == CommandSeen::Shown;
        }
    }
    return told ? PlanSeen::Shown : PlanSeen::Unknown;
}

namespace {

// Whether the device holds the state each step of `plan` sets, for the steps
// whose delay has passed since `sent` (a later one may not have run yet),
// each read from the device.
bool PlanShown(DeviceMgr::IDevice& device, const tagAmbixSceneItem& plan, std::chrono::steady_clock::time_point sent)
{
    return JudgePlan(plan, sent, [&device](const QByteArray& id, const QByteArray& type, AmbixStatusRecord* state) {
               tagAMBIX_DEVICE_ID key = {id.constData(), type.constData()};
               return device.GetDeviceStatusByID(&key, &state->head) == 0 ? StateFound::Got : StateFound::Failed;
           }) == PlanSeen::Shown;
}

} // namespace

unsigned SceneCalls::manage(std::weak_ptr<DeviceMgr::IDevice> device, std::unique_ptr<tagAmbixSceneMode> mode,
                            int attempts, Tried tried)
{
    Call call;
    call.mode = std::move(mode);
    return start(std::move(device), std::move(call), attempts, std::move(tried));
}

unsigned SceneCalls::create(std::vector<Step> steps, std::unique_ptr<tagAmbixSceneMode> plan)
{
    Call call;
    call.mode = std::move(plan);
    // No device is given, as start takes it from the steps; a plan without steps therefore finds
    // no controller and is not sent.
    return start(std::weak_ptr<DeviceMgr::IDevice>(), std::move(call), 1, nullptr, std::move(steps));
}

unsigned SceneCalls::run(std::weak_ptr<DeviceMgr::IDevice> device, const QByteArray& sceneId)
{
    Call call;
    call.sceneId = sceneId;
    return start(std::move(device), std::move(call), 1, nullptr);
}

unsigned SceneCalls::readRun(std::weak_ptr<DeviceMgr::IDevice> device, const QByteArray& sceneId,
                             std::chrono::steady_clock::time_point sent)
{
    Call call;
    call.request = nextNumber();
    call.sceneId = sceneId;
    call.mode = NewSceneMode("Get");
    call.sent = sent;
    // Copied out first, because the call is moved into the task before the return.
    const unsigned request = call.request;
    post([device = std::move(device), call = std::move(call)](Ends& ends) mutable {
        std::shared_ptr<DeviceMgr::IDevice> found = device.lock();
        if (found && ends.live()) {
            ++call.tries;
            const auto asked = std::chrono::steady_clock::now();
            call.result = found->ManagerSceneMode(call.mode.get());
            call.unanswered = call.result != 0 && FailedWithoutAnswer(asked);
            const tagAmbixSceneItem* read =
                call.result == 0 ? FindScene(*call.mode, QString::fromUtf8(call.sceneId)) : nullptr;
            tagAmbixSceneItem plan;
            if (read)
                std::memcpy(&plan, read, sizeof plan);
            // The result gets a new meaning: 0 says the plan was found and its steps are shown, -1
            // covers the rest, while `unanswered` still tells of the read itself. `plan` is filled
            // only when `read` is set, which the chain tests first.
            call.result = read && ends.live() && PlanShown(*found, plan, call.sent) ? 0 : -1;
        }
        ends.tell(std::move(call));
    });
    return request;
}

unsigned SceneCalls::start(std::weak_ptr<DeviceMgr::IDevice> device, Call call, int attempts, Tried tried,
                           std::vector<Step> steps)
{
    call.request = nextNumber();
    const unsigned request = call.request;
    post([device = std::move(device), call = std::move(call), attempts, tried = std::move(tried),
          steps = std::move(steps)](Ends& ends) mutable {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (!ends.live())
                return;
            // A step that cannot be read ends the call before the plan is sent, with the step's
            // index in failedStep.
            if (!ReadStep(steps[i], call.mode->Scenes[0])) {
                call.failedStep = static_cast<int>(i);
                ends.tell(std::move(call));
                return;
            }
            // The plan goes to the controller of the last step.
            device = steps[i].device;
        }
        std::shared_ptr<DeviceMgr::IDevice> found = device.lock();
        // Repeats until a result of 0 or until the attempts are used up: with 3 allowed and
        // results of -1, then 0, it stops after the second. If the device is gone, no try is made.
        while (found && call.tries < attempts && call.result != 0 && ends.live()) {
            ++call.tries;
            call.sent = std::chrono::steady_clock::now();
            if (call.mode) {
                call.result = found->ManagerSceneMode(call.mode.get());
            } else {
                // The library takes the scene's ID through a pointer to its text.
                const char* id = call.sceneId.constData();
                call.result = found->ControlSceneMode(&id);
            }
            // Judged from this attempt's own start, so the time spent on earlier attempts does not
            // count.
            call.unanswered = call.result != 0 && FailedWithoutAnswer(call.sent);
            if (tried)
                tried(call.tries, call.result);
        }
        ends.tell(std::move(call));
    });
    return request;
}
