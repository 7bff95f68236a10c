#pragma once
// A file the disk will not give back: for the life of the object, every open
// (or every read) of that one file fails with the given error, in every
// thread of the test program, while its other files work as before. The
// test program takes the C library's open and read calls for this (the
// library below links them in): Qt and our own readers reach the file only
// through those.

#include <cerrno>
#include <string>

namespace testsupport {

class FailingReads {
public:
    enum class Call {
        Open, // the open fails: the file cannot be opened at all
        Read, // the open works, every read of it fails
    };
    // path must exist: the file is known by its real path from then on. The
    // first `passing` of those calls still work (a read that fails later).
    FailingReads(const std::string& path, Call call, int error = EIO, int passing = 0);
    ~FailingReads();
    // How many calls have failed so far.
    int failures() const;
    FailingReads(const FailingReads&) = delete;
    FailingReads& operator=(const FailingReads&) = delete;
};

// "openFails" or "readFails", for a test's name.
inline const char* NameOf(FailingReads::Call call)
{
    return call == FailingReads::Call::Open ? "openFails" : "readFails";
}

// The read faults a store goes through: the open or the read failing, from
// the store's first read on, or only while a change reads the file.
struct ReadFault {
    const char* name;
    FailingReads::Call call;
    bool atStart;
};
inline const ReadFault kReadFaults[] = {
    {"openFailsAtStart", FailingReads::Call::Open, true},
    {"readFailsAtStart", FailingReads::Call::Read, true},
    {"openFailsInAChange", FailingReads::Call::Open, false},
    {"readFailsInAChange", FailingReads::Call::Read, false},
};

} // namespace testsupport
