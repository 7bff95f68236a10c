#pragma once

// Asynchronous buffered files. A handler opens a CNFile under its own object
// id; reads and writes go through a few 128 KiB buffers that the file-service
// threads fill ahead of the reader and flush behind the writer, so the caller
// never waits for the disk. Progress reaches the owner as MSG_FILE_WRITABLE,
// MSG_FILE_READABLE and MSG_FILE_ERROR. Storage is reached through
// CNStorDev_IF; CDefaultStorDev works on C runtime streams. Offsets and sizes
// are 64-bit.

#include <wirecraft/Export.h>
#include <wirecraft/NetHandler.h>

#include <cstdint>
#include <cstdio>

namespace Varnak {
namespace Wirecraft {

struct NFile_Info {
    std::int64_t create_time; // seconds since 1970
    std::int64_t access_time;
    std::int64_t modify_time;
    std::int64_t size;
    std::int32_t reserved; // always 0
    char name[260];        // the path given to Open
};

// A storage device. Results: 0 or byte counts, -1 on failure (Read gives 0
// at the end of the file).
class WIRECRAFT_API CNStorDev_IF {
public:
    CNStorDev_IF() = default;
    CNStorDev_IF(const CNStorDev_IF&) = default;
    CNStorDev_IF& operator=(const CNStorDev_IF&) = default;
    virtual ~CNStorDev_IF();

    virtual int Open(const char* path, const char* mode) = 0;
    // Releases the device (the default device deletes itself here): -1 when
    // data could not be flushed or the device not closed.
    virtual int Close() = 0;
    virtual int Write(const char* data, unsigned len) = 0;
    virtual int Read(char* data, unsigned len) = 0;
    // whence 0 from the start, 1 from the current position.
    virtual int Seek(std::int64_t offset, int whence) = 0;
    virtual int Stat(NFile_Info* info) = 0;
    // True: the device wants buffering through the file threads.
    virtual bool NeedAIO();
};

class WIRECRAFT_API CDefaultStorDev : public CNStorDev_IF {
public:
    CDefaultStorDev();
    // The copy shares the stream.
    CDefaultStorDev(const CDefaultStorDev& other);
    CDefaultStorDev& operator=(const CDefaultStorDev& other);
    ~CDefaultStorDev() override;

    // Paths of 256 characters or more are refused.
    int Open(const char* path, const char* mode) override;
    int Close() override;
    int Write(const char* data, unsigned len) override;
    int Read(char* data, unsigned len) override;
    int Seek(std::int64_t offset, int whence) override;
    int Stat(NFile_Info* info) override;

private:
    std::FILE* m_file;
    char m_path[256];
};

struct SNFileInternal;

class WIRECRAFT_API CNFile : public CNetHandler {
public:
    // A null device means a new CDefaultStorDev; the file owns the device.
    // Null when the device does not open (it has then been closed).
    static CNFile* Open(long owner, const char* path, const char* mode, CNStorDev_IF* device);

    // Bytes copied or accepted; a short count means: wait for the message.
    // Null data or length 0 give MSG_FILE_ERROR and 0.
    int Read(char* data, unsigned len, bool& eof);
    int Write(const char* data, unsigned len);
    // whence 1 from the position, anything else absolute; -1 (position
    // unchanged) for a position below 0.
    int Seek(std::int64_t offset, int whence);
    // The information taken at Open (the size the file had then).
    int Stat(NFile_Info* info);
    // Buffered only while the file service runs and the device wants it:
    // `count` buffers of 131072 bytes (0 of either gives 4). Always 0.
    int SetBufferSize(unsigned size, unsigned count);
    // Ends the file: dirty buffers are written in offset order, the device
    // is closed (a failed flush or close gives MSG_FILE_ERROR), and the
    // object deletes itself later. The file must not be used afterwards.
    void Close() override;

    // Run on the file-service threads.
    int handle_write_file(std::int64_t argument);
    int handle_read_file();
    int handle_close_file();
    int handle_close(CNetHandler* handler) override;

private:
    CNFile();
    ~CNFile() override;
    void NotifyOwner(unsigned type);

    friend struct SNFileInternal;
    SNFileInternal* m_file;
};

} // namespace Wirecraft
} // namespace Varnak
