#pragma once
// Failures of single system calls, for tests of what a store keeps when the
// disk fails in the middle of a save. The test program stands in for the C
// library's open, write, fsync, close and rename (the libraries under test
// call them through the program), passes every call on, and fails the one a
// test names: the first call of its kind on a path below a folder (or on the
// file itself; "*/name" or "*.part" names any path ending so), once, with the error
// number given, or ends the process there as a power cut would. A recorder
// lists the calls made below a folder, in their order.

#include <cerrno>
#include <string>
#include <vector>

namespace testsupport {

enum class IoCall {
    OpenToWrite, // an open that may write or create (read-only opens pass)
    Write,
    Fsync,       // of a file or a folder
    CloseWritten, // the close of a descriptor opened to write
    Rename,      // matched by the new name
    Read,
};

const char* IoCallName(IoCall call);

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

// For the life of the object the first matching call fails with `error`
// (that many matching calls are let through first when `skip` is given).
// A failed close still closes the descriptor, as the kernel does.
class IoFault {
public:
    // As `error`: the process ends at the call (exit status kEndedStatus),
    // before the call is made.
    static constexpr int kEndProcess = -1;
    static constexpr int kEndedStatus = 86;

    IoFault(IoCall call, const std::string& under, int error = EIO, int skip = 0);
    ~IoFault();
    // Whether the call was failed.
    bool hit() const;
    IoFault(const IoFault&) = delete;
    IoFault& operator=(const IoFault&) = delete;
};

struct IoSeen {
    IoCall call;
    std::string path; // the new name for a rename
};

// For the life of the object, the calls made on paths below `under`.
class IoRecorder {
public:
    explicit IoRecorder(const std::string& under);
    ~IoRecorder();
    std::vector<IoSeen> calls() const;
    IoRecorder(const IoRecorder&) = delete;
    IoRecorder& operator=(const IoRecorder&) = delete;
};

} // namespace testsupport
