#pragma once

// The client library gives up waiting for a controller's answer after its
// answer time (5 s, scaled as all its waits are). A call that failed no
// sooner than that got no answer in time: the controller may still have done
// it, and what it holds is unknown until read again (a refusal comes at once).

#include <QString>

#include <chrono>

// True when a call that began at `start` and failed has taken the answer time.
bool FailedWithoutAnswer(std::chrono::steady_clock::time_point start);

// A wait of the page between asks of a controller that gave no answer
// (`ms` in the program), scaled as the client library's waits are.
int PacedWaitMs(int ms);

// What the operator is told of a command or plan run that got no answer at
// all (never a refusal): "the controller did not answer; the state is unknown".
QString NoAnswerText();
