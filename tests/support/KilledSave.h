#pragma once
// A save cut off as a power cut cuts it: in a child process that ends once
// the save's scratch file is written whole, at its sync, before the rename
// would put it in place. What the child leaves is the next start's to take up.
#include "IoFaults.h"

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// True when the child ended there.
inline bool SaveKilledBeforeItsRename(const std::function<void()>& save)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        IoFault end(IoCall::Fsync, "*.part", IoFault::kEndProcess);
        save();
        _exit(0);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == IoFault::kEndedStatus;
}

} // namespace testsupport
