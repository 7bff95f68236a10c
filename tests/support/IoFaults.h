#pragma once
// Failures of single system calls, for tests of what a store keeps when the
// disk fails: a read at start or during a change, or a call in the middle of
// a save. The test program stands in for the C library's open, read, write,
// fsync, close and rename (the libraries under test, modules loaded later
// included, call them through the program), passes every call on, and fails
// the ones a fault names: calls of its kind on a path below a folder (or on
// the file itself, however it is spelt; "*/name" or "*.part" names any path
// ending so), with the error number given, or ends the process there as a
// power cut would. A recorder lists the calls made below a folder, in their
// order.

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

enum class IoCall {
    OpenToWrite, // an open that may write or create (read-only opens pass)
    Write,
    Fsync,        // of a file or a folder
    CloseWritten, // the close of a descriptor opened to write
    Rename,       // matched by the new name
    Read,
    Open, // any open, to read or to write
};

const char* IoCallName(IoCall call);

inline void PrintTo(IoCall call, std::ostream* os)
{
    *os << IoCallName(call);
}

// The calls of a save, each to fail in turn in a table of cases:
// INSTANTIATE_TEST_SUITE_P(EachCall, T, ::testing::ValuesIn(kSaveCalls), IoCallCaseName());
constexpr IoCall kSaveCalls[] = {IoCall::OpenToWrite, IoCall::Write, IoCall::Fsync, IoCall::CloseWritten,
                                 IoCall::Rename};
struct IoCallCaseName {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return IoCallName(info.param);
    }
};

// For the life of the object the matching calls fail with `error`: the
// first `times` of them (every one from then on with kEveryTime: a file the
// disk will not give back), after `skip` matching calls were let through. A
// failed close still closes the descriptor, as the kernel does. Several
// faults may be armed at once.
class IoFault {
public:
    // As `error`: the process ends at the call (exit status kEndedStatus),
    // before the call is made.
    static constexpr int kEndProcess = -1;
    static constexpr int kEndedStatus = 86;
    // As `times`: the file the disk will not give back.
    static constexpr int kEveryTime = -1;

    IoFault(IoCall call, const std::string& under, int error = EIO, int skip = 0, int times = 1);
    ~IoFault();
    // Whether a call was failed, and how many.
    bool hit() const;
    int failures() const;
    IoFault(const IoFault&) = delete;
    IoFault& operator=(const IoFault&) = delete;

private:
    void* m_fault;
};

// The read faults a store goes through: the file cannot be opened, or it
// opens and every read of it fails, from the store's first read on, or only
// while a change reads the file.
constexpr IoCall kReadCalls[] = {IoCall::Open, IoCall::Read};

// "openFails" or "readFails", for a test's name.
inline const char* ReadFaultName(IoCall call)
{
    return call == IoCall::Open ? "openFails" : "readFails";
}
struct ReadFaultCaseName {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return ReadFaultName(info.param);
    }
};

struct ReadFault {
    const char* name;
    IoCall call; // Open or Read
    bool atStart;
};

inline void PrintTo(const ReadFault& c, std::ostream* os)
{
    *os << c.name;
}

inline const ReadFault kReadFaults[] = {
    {"openFailsAtStart", IoCall::Open, true},
    {"readFailsAtStart", IoCall::Read, true},
    {"openFailsInAChange", IoCall::Open, false},
    {"readFailsInAChange", IoCall::Read, false},
};

struct IoSeen {
    IoCall call;
    std::string path; // the new name for a rename
};

// For the life of the object, the calls made on paths below `under`
// (read-only opens are not listed).
class IoRecorder {
public:
    explicit IoRecorder(const std::string& under);
    ~IoRecorder();
    std::vector<IoSeen> calls() const;
    IoRecorder(const IoRecorder&) = delete;
    IoRecorder& operator=(const IoRecorder&) = delete;
};

} // namespace testsupport
