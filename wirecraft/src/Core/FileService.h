#pragma once

// The file service: a pool of threads that runs the buffered files' read,
// write and close passes and delivers the framework's I/O messages. Started
// with the first thread pool that asks for file threads, stopped at teardown.

#include <cstdint>

namespace Varnak {
namespace Wirecraft {

class CNetHandler;

// What the service runs for a file.
class CFileServiceTarget {
public:
    // The handler the thread serves while it runs the file's request.
    virtual CNetHandler* ServedHandler() = 0;
    // 0 when the file is busy with another write pass or the pass failed.
    virtual int handle_write_file(std::int64_t argument) = 0;
    virtual int handle_read_file() = 0;
    virtual int handle_close_file() = 0;

protected:
    ~CFileServiceTarget() = default;
};

enum FileRequestKind : int {
    FILE_REQ_WRITE = 0,
    FILE_REQ_READ = 1,
    FILE_REQ_CLOSE = 3,
    FILE_REQ_IO_MESSAGE = 4,
};

class CNFileService {
public:
    // 2 x `processors` threads "Wirecraft::FileThread". I/O messages that
    // waited while the service was stopped are each given a delivery.
    static int Start(unsigned processors);
    // Requests still queued are dropped; I/O messages stay queued.
    static void Stop();
    static bool IsRunning();
    static unsigned ThreadCount();

    // A write request with argument 1 is retried while the file is busy; a
    // close request waits until it is the file's only pending request.
    // Nothing happens while the service is stopped. 0.
    static int Submit(CFileServiceTarget* file, int kind, std::int64_t argument);
    // One delivery of the oldest I/O message.
    static void SubmitIoMessage();

private:
    CNFileService() = delete;
};

} // namespace Wirecraft
} // namespace Varnak
