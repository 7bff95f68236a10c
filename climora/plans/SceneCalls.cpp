#include "SceneCalls.h"

#include "SceneRecords.h"
#include "page/AnswerTime.h"

#include <chrono>
#include <utility>

namespace {

// The step's device state, read into its place of the plan's first scene.
bool ReadStep(const SceneCalls::Step& step, tagAmbixSceneItem& scene)
{
    std::shared_ptr<DeviceMgr::IDevice> device = step.device.lock();
    tagAmbixBaseControl* record = SceneStep(scene, step.type, step.slot);
    if (!device || !record)
        return false;
    record->DelayTime = step.delay;
    tagAMBIX_DEVICE_ID key = {step.id.constData(), step.type.constData()};
    return device->GetDeviceStatusByID(&key, record) == 0;
}

} // namespace

unsigned SceneCalls::manage(std::weak_ptr<DeviceMgr::IDevice> device, std::unique_ptr<tagAmbixSceneMode> mode,
                            int attempts, Tried tried)
{
    Call call;
    call.mode = std::move(mode);
    return start(std::move(device), std::move(call), attempts, tried);
}

unsigned SceneCalls::create(std::vector<Step> steps, std::unique_ptr<tagAmbixSceneMode> plan)
{
    Call call;
    call.mode = std::move(plan);
    return start(std::weak_ptr<DeviceMgr::IDevice>(), std::move(call), 1, nullptr, std::move(steps));
}

unsigned SceneCalls::run(std::weak_ptr<DeviceMgr::IDevice> device, const QByteArray& sceneId)
{
    Call call;
    call.sceneId = sceneId;
    return start(std::move(device), std::move(call), 1, nullptr);
}

unsigned SceneCalls::start(std::weak_ptr<DeviceMgr::IDevice> device, Call call, int attempts, Tried tried,
                           std::vector<Step> steps)
{
    call.request = nextNumber();
    const unsigned request = call.request;
    post([device = std::move(device), call = std::move(call), attempts, tried,
          steps = std::move(steps)](Ends& ends) mutable {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (!ends.live())
                return;
            if (!ReadStep(steps[i], call.mode->Scenes[0])) {
                call.failedStep = static_cast<int>(i);
                ends.tell(std::move(call));
                return;
            }
            // The plan goes to the controller of the last step.
            device = steps[i].device;
        }
        std::shared_ptr<DeviceMgr::IDevice> found = device.lock();
        while (found && call.tries < attempts && call.result != 0 && ends.live()) {
            ++call.tries;
            const auto start = std::chrono::steady_clock::now();
            if (call.mode) {
                call.result = found->ManagerSceneMode(call.mode.get());
            } else {
                // The library takes the scene's ID through a pointer to its text.
                const char* id = call.sceneId.constData();
                call.result = found->ControlSceneMode(&id);
            }
            call.unanswered = call.result != 0 && FailedWithoutAnswer(start);
            if (tried)
                tried(call.tries, call.result);
        }
        ends.tell(std::move(call));
    });
    return request;
}
