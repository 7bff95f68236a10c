#pragma once
// Process state of the platform SDK: initialisation, transport of the next
// login, the event callback of each session.

#include <zeksdk/ZekSdk.h>

#include <simworld/World.h>

namespace zek {

using velmora::sim::SimStatus;
using velmora::sim::World;

int errorOf(SimStatus status, int injected);
bool initialised();
void setInitialised(bool on);
bool httpsMode();
void setHttpsMode(bool on);

// Start of a call on a login handle: initialised and injected faults.
int beginCall(const char* call, int handle);

void setEventCallback(int handle, ZEKSDK_EVENT_CALLBACK callback, void* user);
// Forgets the session's callback; a notification of it in progress on
// another thread is waited for.
void dropEventCallback(int handle);
void dropAllEventCallbacks();
void onLinkChange(void*, long handle, bool up, const char*, int);

} // namespace zek
