/*
 * Reads and writes a file through a storage device, either directly or through a set of block
 * buffers served by CNFileService. In buffered mode Write and Read only copy to and from buffers,
 * submit them, and return a short count when they must wait; MSG_FILE_WRITABLE or
 * MSG_FILE_READABLE then tells the owner to come again. The handle_ methods do the device
 * transfers. A buffer belongs to whoever locked it with TryLock, and a submitted buffer stays
 * locked until the pass that serves it unlocks it.
 */
#include "FileService.h"
#include "NFileBuf.h"
#include "WirecraftLog.h"

#include <wirecraft/NFile.h>

#include <bedrock/Mutex.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace Varnak {
namespace Wirecraft {

constexpr unsigned kDefaultBufferCount = 4;

// The file's state; also what the file service runs.
struct SNFileInternal final : CFileServiceTarget {
    explicit SNFileInternal(CNFile* owner) : file(owner) {}

    CNetHandler* ServedHandler() override { return file; }
    int handle_write_file(std::int64_t argument) override { return file->handle_write_file(argument); }
    int handle_read_file() override { return file->handle_read_file(); }
    int handle_close_file() override { return file->handle_close_file(); }

    CNFile* file;
    CNStorDev_IF* device = nullptr;
    NFile_Info info{};
    long owner = 0;
    std::vector<CNFileBuf*> buffers;
    // Set while a write pass runs; a second pass that finds it set returns 0 at once.
    std::atomic<bool> writing{false};
    unsigned bufferSize = 0;
    // The next byte for buffered calls, shared by Read and Write. Without buffers the device keeps
    // its own position.
    std::int64_t position = 0;
    // Set from the start of a read-ahead until the pass has filled a buffer. Read returns 0
    // meanwhile.
    std::atomic<bool> reading{false};
    // Guards the two waiting flags, which callers set and the file service's passes take.
    Bedrock::CMutex flagMutex;
    bool waitingRead = false;
    bool waitingWrite = false;
    CNFileBuf* readBuffer = nullptr;
    // Where the last Read ended. A different position means that a Write or Seek came between, so
    // the remembered buffer may not fit.
    std::int64_t lastReadEnd = 0;
    CNFileBuf* writeBuffer = nullptr;
    std::int64_t lastWriteEnd = 0;
    // Held by buffered reads, writes and seeks, by SetBufferSize and by the flush in Close. The
    // service's passes don't take it and rely on the buffer locks instead.
    Bedrock::CMutex operationMutex;
    // Where the search for a buffer to refill starts, so that refills go round the buffers.
    unsigned nextReadAhead = 0;
    // A read pass and a write pass may run at once on two file threads: each
    // seek and its transfer hold the device.
    Bedrock::CMutex deviceMutex;
    // After the device failed once the file moves no more data and its
    // requests complete, so that its close does.
    std::atomic<bool> failed{false};
    bool deviceClosed = false;

    bool Buffered() const { return !buffers.empty() && bufferSize != 0; }
    unsigned Count() const { return static_cast<unsigned>(buffers.size()); }

    void Submit(int kind, std::int64_t argument) { CNFileService::Submit(this, kind, argument); }

    // Sets the flag and reports whether it was set before.
    bool SetWaiting(bool& flag)
    {
        Bedrock::CGuard guard(flagMutex);
        const bool was = flag;
        flag = true;
        return was;
    }
    // Reading and clearing in one step means that one wait is answered by one message.
    bool TakeWaiting(bool& flag)
    {
        Bedrock::CGuard guard(flagMutex);
        const bool was = flag;
        flag = false;
        return was;
    }
    bool Waiting(bool& flag)
    {
        Bedrock::CGuard guard(flagMutex);
        return flag;
    }

    void DeleteBuffers()
    {
        for (CNFileBuf* buffer : buffers)
            delete buffer;
        buffers.clear();
        readBuffer = writeBuffer = nullptr;
    }

    // Buffers whose range holds the end of a new buffer at the position are
    // written out (dirty) or dropped (clean).
    void CleanOverlap()
    {
        // A new buffer would reach up to this offset. One that already holds it would overlap the
        // new one, and the same bytes would sit in two places.
        const std::int64_t end = position + kFileBlockSize;
        for (CNFileBuf* buffer : buffers) {
            if (!buffer->TryLock())
                continue;
            if (buffer->Covers(end)) {
                if (buffer->m_dirty) {
                    buffer->Submit(SUBMIT_WRITE);
                    Submit(FILE_REQ_WRITE, 0);
                    // There is no UnLock on this path: the write pass unlocks the submitted buffer
                    // when its data is out.
                    continue;
                }
                buffer->Reset();
            }
            buffer->UnLock();
        }
    }

    // A buffer that holds the position (in the data or right after it for a
    // writer, within the data or empty at its start for a reader), or null.
    // Buffers covering the position without serving it are written out or
    // dropped. `writeDue` tells that a written-out buffer needs a pass.
    CNFileBuf* TakeCovering(bool forWrite, bool& writeDue)
    {
        CNFileBuf* found = nullptr;
        for (CNFileBuf* buffer : buffers) {
            // After a match the remaining buffers are left alone. The match is returned still
            // locked, and the caller has to unlock or submit it.
            if (found != nullptr || !buffer->TryLock())
                continue;
            if (!buffer->Covers(position)) {
                buffer->UnLock();
                continue;
            }
            const std::int64_t dataEnd = buffer->m_file_offset + buffer->m_buf_offset;
            // With 100 bytes at offset 1000, a writer may go on at 1100 but not at 1200, which
            // would leave a gap. A reader needs a position below 1100; an empty buffer also serves
            // it at 1000, which lets an end of file with no data be reported.
            const bool serves =
                forWrite ? position <= dataEnd : position < dataEnd || position == buffer->m_file_offset;
            if (serves) {
                found = buffer;
            } else if (buffer->m_dirty) {
                buffer->Submit(SUBMIT_WRITE);
                // The writer's request is put off so that FindWriteBuffer sends one request after
                // its search. A reader has no such later step and asks at once.
                if (forWrite)
                    writeDue = true;
                else
                    Submit(FILE_REQ_WRITE, 0);
            } else {
                buffer->Reset();
                buffer->UnLock();
            }
        }
        return found;
    }

    // Tries a buffer that holds the position, then a free one, then a clean one whose data can be
    // dropped. With none of these it sets the writer waiting and returns null.
    CNFileBuf* FindWriteBuffer()
    {
        bool writeDue = false;
        CNFileBuf* found = TakeCovering(true, writeDue);
        if (found == nullptr) {
            CleanOverlap();
            for (CNFileBuf* buffer : buffers) {
                if (!buffer->TryLock())
                    continue;
                if (buffer->IsFree()) {
                    found = buffer;
                    break;
                }
                buffer->UnLock();
            }
        }
        if (found == nullptr) {
            for (CNFileBuf* buffer : buffers) {
                if (!buffer->TryLock())
                    continue;
                if (!buffer->m_dirty) {
                    buffer->Reset();
                    found = buffer;
                    break;
                }
                buffer->UnLock();
            }
        }
        if (found == nullptr) {
            // Set before the request goes out, since a quick pass would otherwise find no waiting
            // writer and send no message.
            SetWaiting(waitingWrite);
            // The argument 1 marks a pass that tells a waiting writer; a pass with 0 leaves the
            // flag alone.
            Submit(FILE_REQ_WRITE, 1);
            return nullptr;
        }
        // Only an empty buffer takes the current position as its start. A buffer that already
        // covers the position keeps its own offset.
        if (found->IsFree())
            found->m_file_offset = position;
        if (writeDue)
            Submit(FILE_REQ_WRITE, 1);
        return found;
    }

    // Starts filling the buffer at the position; the reader waits for
    // MSG_FILE_READABLE.
    void StartReadAhead(CNFileBuf* buffer)
    {
        // The flags and the buffer's offset must be in place before Submit, because a read pass on
        // another thread may pick the buffer up at once.
        reading.store(true);
        SetWaiting(waitingRead);
        buffer->m_file_offset = position;
        buffer->m_buf_offset = 0;
        buffer->m_eof = false;
        buffer->Submit(SUBMIT_READ);
        Submit(FILE_REQ_READ, 0);
    }

    // Returns a locked buffer only when it already serves the position. Otherwise it usually
    // starts a fill and returns null, and the reader comes back after the message.
    CNFileBuf* FindReadBuffer()
    {
        bool unused = false;
        if (CNFileBuf* found = TakeCovering(false, unused))
            return found;
        CleanOverlap();
        for (CNFileBuf* buffer : buffers) {
            if (!buffer->TryLock())
                continue;
            if (buffer->IsFree()) {
                StartReadAhead(buffer);
                return nullptr;
            }
            buffer->UnLock();
        }
        const unsigned count = Count();
        for (unsigned step = 0; step < count; ++step) {
            // With 4 buffers and nextReadAhead at 1, buffer 1 is tried first. If buffer 2 is then
            // taken at step 1, nextReadAhead becomes 3.
            CNFileBuf* buffer = buffers[(nextReadAhead + step) % count];
            if (!buffer->TryLock())
                continue;
            if (!buffer->m_dirty) {
                buffer->Reset();
                nextReadAhead = (nextReadAhead + step + 1) % count;
                StartReadAhead(buffer);
                return nullptr;
            }
            buffer->UnLock();
        }
        // Nothing refillable now: the reader is asked to come again.
        SetWaiting(waitingRead);
        TakeWaiting(waitingRead);
        file->NotifyOwner(MSG_FILE_READABLE);
        return nullptr;
    }

    void SubmitAllBuffers()
    {
        for (CNFileBuf* buffer : buffers) {
            if (!buffer->TryLock())
                continue;
            if (buffer->m_dirty)
                buffer->Submit(SUBMIT_WRITE);
            else
                buffer->UnLock();
        }
        // Sent even when no buffer was dirty, so that a waiting writer can still be told.
        Submit(FILE_REQ_WRITE, 1);
    }

    // The device failed: one MSG_FILE_ERROR for the file's life.
    void DeviceFailed()
    {
        // The exchange lets only the first failure through, even if a read pass and a write pass
        // fail together.
        if (!failed.exchange(true))
            file->NotifyOwner(MSG_FILE_ERROR);
    }

    void CloseDevice()
    {
        // May be called more than once: handle_close calls it again after handle_close_file has
        // closed the device.
        if (deviceClosed || device == nullptr)
            return;
        deviceClosed = true;
        CNStorDev_IF* closing = device;
        device = nullptr;
        if (closing->Close() != 0)
            DeviceFailed();
    }
};

CNFile::CNFile() : m_file(new SNFileInternal(this)) {}

CNFile::~CNFile()
{
    delete m_file;
}

void CNFile::NotifyOwner(unsigned type)
{
    Notify(m_file->owner, type, 0);
}

CNFile* CNFile::Open(long owner, const char* path, const char* mode, CNStorDev_IF* device)
{
    CNFile* file = new CNFile;
    SNFileInternal& f = *file->m_file;
    f.owner = owner;
    f.device = device != nullptr ? device : new CDefaultStorDev;
    if (f.device->Open(path, mode) < 0) {
        f.failed.store(true); // nothing to report: the caller sees null
        // No buffers exist yet, so this takes the direct path in Close and needs no file service.
        file->Close();
        return nullptr;
    }
    f.device->Stat(&f.info);
    if (f.buffers.empty())
        file->SetBufferSize(kFileBlockSize, kDefaultBufferCount);
    return file;
}

int CNFile::SetBufferSize(unsigned size, unsigned count)
{
    SNFileInternal& f = *m_file;
    Bedrock::CGuard guard(f.operationMutex);
    // Buffers are used only when the service runs and the device asks for it. Otherwise the file
    // goes direct.
    if (CNFileService::IsRunning() && f.device != nullptr && f.device->NeedAIO()) {
        // The size matters only as zero or not, since blocks have a fixed size: size 1000 with
        // count 8 gives 8 blocks of kFileBlockSize, while size 0 gives the default 4.
        if (count == 0 || size == 0)
            count = kDefaultBufferCount;
        f.bufferSize = kFileBlockSize;
        // The same count leaves the buffers and their data in place.
        if (!f.buffers.empty() && f.Count() == count)
            return 0;
        f.DeleteBuffers();
        for (unsigned i = 0; i < count; ++i)
            f.buffers.push_back(new CNFileBuf);
    } else {
        f.DeleteBuffers();
        f.bufferSize = 0;
    }
    return 0;
}

// Returns the bytes accepted, which in buffered mode may not be on the device yet. A short count
// means the buffers are all taken, and the caller should send the rest after MSG_FILE_WRITABLE.
int CNFile::Write(const char* data, unsigned len)
{
    SNFileInternal& f = *m_file;
    if (!f.Buffered()) {
        if (data == nullptr || len == 0 || f.device == nullptr) {
            NotifyOwner(MSG_FILE_ERROR);
            return 0;
        }
        unsigned done = 0;
        while (done < len) {
            const int n = f.device->Write(data + done, len - done);
            if (n < 0) {
                NotifyOwner(MSG_FILE_ERROR);
                break;
            }
            if (n == 0)
                break;
            done += static_cast<unsigned>(n);
        }
        return static_cast<int>(done);
    }
    if (f.failed.load() || f.Waiting(f.waitingWrite))
        return 0;
    if (data == nullptr || len == 0) {
        NotifyOwner(MSG_FILE_ERROR);
        return 0;
    }
    Bedrock::CGuard guard(f.operationMutex);
    if (f.position != f.lastWriteEnd)
        f.writeBuffer = nullptr;
    // The buffer was unlocked at the end of the last Write, so it may have been submitted or taken
    // since. Without the lock it can't be used, and another is looked for.
    if (f.writeBuffer != nullptr && !f.writeBuffer->TryLock())
        f.writeBuffer = nullptr;
    unsigned accepted = 0;
    while (accepted < len) {
        if (f.writeBuffer == nullptr) {
            f.writeBuffer = f.FindWriteBuffer();
            if (f.writeBuffer == nullptr)
                break;
        }
        f.writeBuffer->Malloc();
        bool full = false;
        const int n = f.writeBuffer->Write(data + accepted, len - accepted, full, f.position);
        // Say 4 bytes are free and 10 come in: 4 go here, the buffer is submitted, and the loop
        // puts the other 6 in a new one.
        if (full) {
            f.writeBuffer->Submit(SUBMIT_WRITE);
            f.Submit(FILE_REQ_WRITE, 0);
            // The submitted buffer now belongs to the write pass. Forgetting it keeps the UnLock
            // after the loop from releasing it too early.
            f.writeBuffer = nullptr;
        }
        f.position += n;
        f.lastWriteEnd = f.position;
        accepted += static_cast<unsigned>(n);
    }
    if (f.writeBuffer != nullptr)
        f.writeBuffer->UnLock();
    return static_cast<int>(accepted);
}

int CNFile::Read(char* data, unsigned len, bool& eof)
{
    SNFileInternal& f = *m_file;
    if (!f.Buffered()) {
        eof = false;
        if (data == nullptr || len == 0 || f.device == nullptr) {
            NotifyOwner(MSG_FILE_ERROR);
            return 0;
        }
        unsigned done = 0;
        while (done < len) {
            const int n = f.device->Read(data + done, len - done);
            if (n < 0) {
                NotifyOwner(MSG_FILE_ERROR);
                break;
            }
            if (n == 0) {
                eof = true;
                break;
            }
            done += static_cast<unsigned>(n);
        }
        return static_cast<int>(done);
    }
    if (f.Waiting(f.waitingRead))
        return 0;
    if (data == nullptr || len == 0) {
        NotifyOwner(MSG_FILE_ERROR);
        return 0;
    }
    if (f.reading.load())
        return 0;
    Bedrock::CGuard guard(f.operationMutex);
    eof = false;
    // A remembered buffer is good only for reading straight on.
    if (f.position != f.lastReadEnd)
        f.readBuffer = nullptr;
    unsigned copied = 0;
    while (copied < len) {
        if (f.readBuffer == nullptr) {
            f.readBuffer = f.FindReadBuffer();
            if (f.readBuffer == nullptr)
                break;
        } else if (!f.readBuffer->TryLock()) {
            // Someone else holds the buffer, so the loop goes round again and searches for one
            // that serves the position.
            f.readBuffer = nullptr;
            continue;
        }
        bool exhausted = false;
        const int n = f.readBuffer->Read(data + copied, len - copied, exhausted, eof, f.position);
        f.readBuffer->UnLock();
        if (exhausted)
            f.readBuffer = nullptr;
        f.position += n;
        f.lastReadEnd = f.position;
        copied += static_cast<unsigned>(n);
        // An empty result ends the loop, which would otherwise ask the same buffer again and
        // again.
        if (n == 0 || eof)
            break;
    }
    return static_cast<int>(copied);
}

int CNFile::Seek(std::int64_t offset, int whence)
{
    SNFileInternal& f = *m_file;
    if (!f.Buffered())
        return f.device != nullptr ? f.device->Seek(offset, whence) : -1;
    Bedrock::CGuard guard(f.operationMutex);
    std::int64_t target = offset;
    // Relative seeks count from the buffered position. From 100, an offset of -150 gives -50 and
    // is refused with the position unchanged, as is a sum that overflows.
    if (whence == 1 && __builtin_add_overflow(f.position, offset, &target))
        return -1;
    if (target < 0)
        return -1;
    f.position = target;
    f.readBuffer = f.writeBuffer = nullptr;
    // Dirty data goes out now, while the position moves on. The submitted buffers keep their own
    // file offsets, so it still lands where it was written.
    f.SubmitAllBuffers();
    return 0;
}

int CNFile::Stat(NFile_Info* info)
{
    SNFileInternal& f = *m_file;
    if (info == nullptr)
        return -1;
    // A creation time of 0 is taken to mean that the device hasn't filled the information yet.
    if (f.info.create_time == 0) {
        if (f.device == nullptr)
            return -1;
        const int result = f.device->Stat(&f.info);
        if (result != 0)
            return result;
    }
    info->create_time = f.info.create_time;
    info->access_time = f.info.access_time;
    info->modify_time = f.info.modify_time;
    info->size = f.info.size;
    info->reserved = 0;
    std::memset(info->name, 0, sizeof info->name);
    std::memcpy(info->name, f.info.name, strnlen(f.info.name, 255));
    return 0;
}

void CNFile::Close()
{
    SNFileInternal& f = *m_file;
    // With no buffers or no service there is nothing to flush, so the device closes on the
    // caller's thread.
    if (!f.Buffered() || !CNFileService::IsRunning()) {
        f.CloseDevice();
        CNetHandler::Close();
        return;
    }
    {
        Bedrock::CGuard guard(f.operationMutex);
        f.readBuffer = f.writeBuffer = nullptr;
        f.SubmitAllBuffers();
    }
    // Follows the write request made by SubmitAllBuffers. The device stays open until
    // handle_close_file runs, so the last data can still be written.
    f.Submit(FILE_REQ_CLOSE, 1);
}

// Writes out the buffers submitted for writing. It returns 0 when another pass is at work and 1
// when this request is done, also after a failure.
int CNFile::handle_write_file(std::int64_t argument)
{
    SNFileInternal& f = *m_file;
    if (f.failed.load())
        return 1;
    if (f.writing.exchange(true))
        return 0;
    std::vector<CNFileBuf*> due;
    for (CNFileBuf* buffer : f.buffers) {
        const int type = buffer->GetSubmitType();
        if (type != SUBMIT_WRITE && type != SUBMIT_WRITE_KEEP)
            continue;
        // Sorts by file offset as it inserts: buffers at 3000, 1000 and 2000 are written as 1000,
        // 2000, 3000.
        auto at = due.begin();
        while (at != due.end() && (*at)->m_file_offset <= buffer->m_file_offset)
            ++at;
        due.insert(at, buffer);
    }
    for (CNFileBuf* buffer : due) {
        bool ok;
        {
            // Held for one buffer at a time, so a read pass can use the device between two of
            // them.
            Bedrock::CGuard device(f.deviceMutex);
            ok = f.device != nullptr && f.device->Seek(buffer->m_file_offset, 0) == 0;
            unsigned done = 0;
            while (ok && done < buffer->m_buf_offset) {
                // A device that takes nothing fails the pass rather than spin.
                const int n = f.device->Write(buffer->m_block + done, buffer->m_buf_offset - done);
                ok = n > 0;
                if (ok)
                    done += static_cast<unsigned>(n);
            }
        }
        if (!ok) {
            f.DeviceFailed();
            f.writing.store(false);
            return 1;
        }
        // A plain write empties the buffer for reuse, while the other kind keeps its data and only
        // marks it clean.
        if (buffer->GetSubmitType() == SUBMIT_WRITE) {
            buffer->Reset();
            buffer->Free();
        } else {
            buffer->m_dirty = false;
        }
        buffer->UnLock();
    }
    if (argument == 1 && f.TakeWaiting(f.waitingWrite))
        NotifyOwner(MSG_FILE_WRITABLE);
    f.writing.store(false);
    return 1;
}

int CNFile::handle_read_file()
{
    SNFileInternal& f = *m_file;
    bool filled = false;
    for (CNFileBuf* buffer : f.buffers) {
        if (buffer->GetSubmitType() != SUBMIT_READ)
            continue;
        buffer->Malloc();
        unsigned done = 0;
        bool ok;
        {
            Bedrock::CGuard device(f.deviceMutex);
            ok = f.device != nullptr && f.device->Seek(buffer->m_file_offset, 0) == 0;
            // Short reads are repeated until the block is full or the device returns 0. The bytes
            // read before that end still count as data.
            while (ok && done < kFileBlockSize) {
                const int n = f.device->Read(buffer->m_block + done, kFileBlockSize - done);
                if (n < 0)
                    ok = false;
                else if (n == 0) {
                    buffer->m_eof = true;
                    break;
                } else {
                    done += static_cast<unsigned>(n);
                }
            }
        }
        if (!ok) {
            // The reading flag stays set: the file reads nothing more.
            f.DeviceFailed();
            return 0;
        }
        // Set before UnLock, so a reader that gets the lock sees the full length of the data.
        buffer->m_buf_offset = done;
        buffer->m_dirty = false;
        buffer->UnLock();
        filled = true;
    }
    if (filled) {
        // Cleared before the message goes out, because an owner that answers by calling Read would
        // get 0 while the flag is set.
        f.reading.store(false);
        if (f.TakeWaiting(f.waitingRead))
            NotifyOwner(MSG_FILE_READABLE);
    }
    return 1;
}

int CNFile::handle_close_file()
{
    m_file->CloseDevice();
    CNetHandler::Close();
    return 1;
}

int CNFile::handle_close(CNetHandler*)
{
    m_file->DeleteBuffers();
    m_file->CloseDevice();
    // Comes last, since the buffers and the device are reached through m_file, which the
    // destructor deletes.
    delete this;
    return -1;
}

} // namespace Wirecraft
} // namespace Varnak
