#pragma once

// Scene-mode calls to a room-equipment controller (reading, creating,
// renaming, deleting and running plans), made off the GUI thread. Each call
// waits for the controller's answer (up to the client library's answer time,
// 5 s, per try), so a controller that stays silent would hold the GUI thread
// for as long: the calls run on the bus's worker pool, and each end comes
// back to the GUI thread as `done` is called, with the number the call was
// given. The caller keeps what it waits for (the number, the controller) and
// acts on an end only while that still holds.

#include <formkit/base/PoolCalls.h>

#include <climolink/AmbixApi.h>
#include <foundation/TaskPool.h>
#include <services/devicemgr/IDevice.h>

#include <QByteArray>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

struct SceneCall {
    unsigned request = 0;                    // the number manage or run gave
    std::shared_ptr<tagAmbixSceneMode> mode; // managing: the record sent, filled by the answer
    QByteArray sceneId;                      // running: the scene's ID (local 8-bit)
    int result = -1;                         // the controller's answer (0 success); -1: no controller
    int tries = 0;                           // tries made
    int failedStep = -1;                     // creating: the step whose state could not be read
    bool unanswered = false;                 // the last try failed without an answer in time
    std::chrono::steady_clock::time_point sent; // when the last try was sent
};

union AmbixStatusRecord;

// What the states of a plan's devices tell of a run of it sent at `sent`.
// Each step whose delay has passed is judged by what its kind of device
// reports after it; a step no state tells of (a curtain's stop) is passed
// over, and a plan none of whose steps can be told is not taken as run.
enum class PlanSeen {
    Shown,    // every step with a state shows it
    NotShown, // a step's state does not (not run, or not yet)
    Unknown,  // a state could not be had, or none tells
};
enum class StateFound { Got, None, Failed };
// The state of the device `id` of the type text `type`: Got, with the state
// in *state; None passes the step over (nothing known of it); Failed ends the
// judgement as Unknown.
using StepState = std::function<StateFound(const QByteArray& id, const QByteArray& type, AmbixStatusRecord* state)>;
PlanSeen JudgePlan(const tagAmbixSceneItem& plan, std::chrono::steady_clock::time_point sent, const StepState& state);

class SceneCalls : public PoolCalls<SceneCall> {
public:
    using Call = SceneCall;
    // One step of a new plan: the state its device is found in, read into
    // the plan's first scene (the array of its type text, place `slot`).
    struct Step {
        std::weak_ptr<DeviceMgr::IDevice> device; // empty: its controller was not found
        QByteArray id;                            // the device's ID and type text
        QByteArray type;
        int slot = 0;
        int delay = 0; // seconds
    };
    // The call's worker, after each try of a call that may be tried again.
    using Tried = std::function<void(int attempt, int result)>;

    using PoolCalls::PoolCalls;

    // Sends `mode` to the device (ManagerSceneMode), up to `attempts` times
    // one right after the other until it answers 0; the call's number.
    unsigned manage(std::weak_ptr<DeviceMgr::IDevice> device, std::unique_ptr<tagAmbixSceneMode> mode,
                    int attempts = 1, Tried tried = nullptr);
    // Reads each step's state in order, then sends `plan` to the last step's
    // device; a failed read ends the call there (failedStep). The call's number.
    unsigned create(std::vector<Step> steps, std::unique_ptr<tagAmbixSceneMode> plan);
    // Runs the scene `sceneId` on the device (ControlSceneMode); the call's number.
    unsigned run(std::weak_ptr<DeviceMgr::IDevice> device, const QByteArray& sceneId);
    // After a run of `sceneId` sent at `sent` got no answer in time: reads the
    // device's plans, then the state of each step of that plan whose delay
    // has passed since `sent`; result 0 when the plan is there and every step
    // read shows the state it sets (unanswered: the plans were not read for
    // want of an answer in time). The call's number.
    unsigned readRun(std::weak_ptr<DeviceMgr::IDevice> device, const QByteArray& sceneId,
                     std::chrono::steady_clock::time_point sent);

private:
    unsigned start(std::weak_ptr<DeviceMgr::IDevice> device, Call call, int attempts, Tried tried,
                   std::vector<Step> steps = {});
};
