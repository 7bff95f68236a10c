#pragma once
// Process state of the device SDK: initialisation, the two callbacks, network
// parameters, and the common start of every call.

#include <vqnetsdk/VqNetSdk.h>

#include <simworld/World.h>

#include <string>

namespace vqnet {

using velmora::sim::SimDecoder;
using velmora::sim::SimStatus;
using velmora::sim::World;

int errorOf(SimStatus status, int injected);
bool initialised();
int connectTimeout();

// Sets the thread's last error and returns 0, the failure result of a call.
int fail(int code);
// Clears the thread's last error and returns 1.
int ok();

// Start of a call on a login handle: initialised, injected faults, a live
// session. Fills dec, when given, with a copy of the decoder's state (every
// wall and stored collection: calls that need none pass null). False =
// failed, last error set.
bool beginCall(const char* call, long handle, int waitMs, SimDecoder* dec);
// The faults and gates set for one part of a call: a configuration
// ("VQNET_GetDevConfig:MonitorWallCollectionMap") or an operation
// ("VQNET_OperateSplit:GetBackground"). The device's answer time is not
// counted again.
bool beginConfigCall(const char* call, const char* config, long handle, int waitMs);

// Lets the world's wall and tour notices reach the callers' callbacks.
void installWallNotices();

// Frees the callback targets of every search; the searches have ended.
void dropSearchTargets();

} // namespace vqnet
