#pragma once
// Tests of unreadable and unwritable files run as root on many machines, and
// root reads and writes any file regardless of its mode. These helpers set
// that override aside, so the file modes a test sets up hold for the code
// under test. Nothing changes for a program that does not run as root.

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace testsupport {

// The capabilities that let a process ignore file modes.
constexpr int kFileOverrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};

// For the life of the object, the calling thread obeys file modes. Other
// threads of the process keep their capabilities.
class WithoutFileOverride {
public:
    WithoutFileOverride()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, m_saved, sizeof reduced);
        for (int cap : kFileOverrides)
            reduced[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
        m_active = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutFileOverride()
    {
        if (m_active)
            syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutFileOverride(const WithoutFileOverride&) = delete;
    WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};

// For a child process between fork and exec: the program it runs obeys file
// modes even as root (the override leaves the bounding set, so exec cannot
// grant it again).
inline void DropFileOverrideForGood()
{
    for (int cap : kFileOverrides)
        prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
}

} // namespace testsupport
