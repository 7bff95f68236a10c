#pragma once

// The test program answers pthread_create itself (GatedThreadStart.cpp): it
// passes every call on, but the first thread created after the gate closes
// waits there before its body runs until it opens, so a test can hold a
// thread at its very start (threads made meanwhile are not held).

namespace BedrockTest {

void CloseThreadStartGate();
// Threads that wait at the closed gate now.
int ThreadsAtStartGate();
void OpenThreadStartGate();

} // namespace BedrockTest
