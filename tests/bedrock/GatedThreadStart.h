#pragma once

// The test program answers pthread_create itself (GatedThreadStart.cpp): it
// passes every call on, but while a gate is closed each new thread waits
// there before its body runs, so a test can hold a thread at its very start.

namespace BedrockTest {

void CloseThreadStartGate();
// Threads that wait at the closed gate now.
int ThreadsAtStartGate();
void OpenThreadStartGate();

} // namespace BedrockTest
