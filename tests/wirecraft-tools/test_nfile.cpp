// Buffered files on the file-service threads: buffer counts, full buffers
// submitted at once, the writer stopped when every buffer waits for the disk,
// read-ahead and end of file, seeks, close writing in offset order, 64-bit
// offsets on a sparse file, and devices that fail.

#include "ToolSupport.h"

#include <wirecraft/NFile.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace WirecraftToolsTest;

// 128 KiB, the size of one file buffer: the tests count buffers by the bytes a file accepts.
constexpr unsigned kBlock = 131072;

using FileOwner = MessageOwner;

// An in-memory device whose writes can be held at a gate and which can be
// told to fail. Its state outlives it (the file closes the device).
struct DeviceState {
    // Write, Read, Stat and SetGate hold this, because a file thread may use the device while the
    // test moves the gate.
    std::mutex mutex;
    std::condition_variable changed;
    std::string data;
    std::vector<std::pair<std::int64_t, unsigned>> writes; // offset, length of each Write
    bool gateOpen = true;
    int writeResult = 1; // 1 normal, 0 takes nothing, -1 fails
    bool readFails = false;
    bool closeFails = false;
    Counter closed;
    // Counted before Write waits at the gate, so a test can tell that a pass has reached the
    // device while its bytes are still held back.
    Counter writesStarted;

    void SetGate(bool open)
    {
        std::lock_guard<std::mutex> lock(mutex);
        gateOpen = open;
        changed.notify_all();
    }
};

// The bytes live in the shared DeviceState and only the position lives here, so a test can still
// look at the data after the file has closed its device.
class MemoryDevice : public CNStorDev_IF {
public:
    explicit MemoryDevice(std::shared_ptr<DeviceState> state) : m_state(std::move(state)) {}
    int Open(const char*, const char*) override { return 0; }
    int Close() override
    {
        // The state is copied first because delete this destroys m_state. closed is raised after
        // the delete, so whoever waits for it knows the device is gone.
        auto state = m_state;
        delete this;
        state->closed.Add();
        return state->closeFails ? -1 : 0;
    }
    int Write(const char* data, unsigned len) override
    {
        m_state->writesStarted.Add();
        std::unique_lock<std::mutex> lock(m_state->mutex);
        // The 20-second limit keeps a gate left shut from hanging the run; when it passes, the
        // write goes ahead.
        m_state->changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_state->gateOpen; });
        if (m_state->writeResult <= 0)
            return m_state->writeResult;
        m_state->writes.emplace_back(m_position, len);
        // A write beyond the end fills the gap with NULs: with 3 bytes stored, 2 bytes at offset
        // 10 make the size 12 and bytes 3 to 9 zero.
        if (static_cast<std::int64_t>(m_state->data.size()) < m_position + len)
            m_state->data.resize(m_position + len, '\0');
        m_state->data.replace(static_cast<std::size_t>(m_position), len, data, len);
        m_position += len;
        return static_cast<int>(len);
    }
    int Read(char* data, unsigned len) override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->readFails)
            return -1;
        // At or past the end the result is 0, which also keeps the subtraction below from
        // wrapping.
        if (m_position >= static_cast<std::int64_t>(m_state->data.size()))
            return 0;
        const std::size_t n = std::min<std::size_t>(len, m_state->data.size() - m_position);
        std::memcpy(data, m_state->data.data() + m_position, n);
        m_position += static_cast<std::int64_t>(n);
        return static_cast<int>(n);
    }
    int Seek(std::int64_t offset, int whence) override
    {
        m_position = whence == 1 ? m_position + offset : offset;
        return 0;
    }
    int Stat(NFile_Info* info) override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        std::memset(info, 0, sizeof *info);
        info->create_time = 1;
        info->size = static_cast<std::int64_t>(m_state->data.size());
        return 0;
    }

private:
    std::shared_ptr<DeviceState> m_state;
    std::int64_t m_position = 0;
};

std::string Pattern(std::size_t size, unsigned seed = 1)
{
    std::string out(size, '\0');
    // i * 131 alone repeats after 256 bytes, which would make the blocks equal; i / 977 shifts it
    // along the way. With seed 1, offset 0 holds 7 and offset 131072 holds 141, so a misplaced
    // block is noticed.
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<char>((i * 131 + seed * 7 + i / 977) & 0xff);
    return out;
}

// The framework with file threads, an owner, and an in-memory device.
class BufferedFile : public testing::Test {
protected:
    void SetUp() override
    {
        // true starts the file-service threads, which make files buffered; the UnbufferedFile test
        // passes false.
        ASSERT_EQ(CNetThread::CreateThreadPool(4, true), 0);
        owner = std::make_unique<FileOwner>();
        device = std::make_shared<DeviceState>();
    }
    void TearDown() override
    {
        // The owner ends first, so the wait for 0 live handlers then catches a file left open,
        // before the pool is destroyed.
        EXPECT_TRUE(owner->Finish());
        owner.reset();
        EXPECT_TRUE(eventually([] { return liveHandlers() == 0; })) << "a file is still open";
        EXPECT_EQ(CNetThread::DestroyThreadPool(), 0);
    }
    CNFile* OpenMemory() { return CNFile::Open(owner->GetID(), "memory", "w+b", new MemoryDevice(device)); }
    // Closes the file and waits until its device is closed.
    bool CloseAndWait(CNFile* file)
    {
        // Close finishes on another thread, so the count is taken before the call; taken after, it
        // might already include this close and the wait would run out.
        const int before = device->closed.Value();
        file->Close();
        return device->closed.WaitAtLeast(before + 1);
    }
    // Writes everything, waiting for MSG_FILE_WRITABLE whenever it stops.
    bool WriteAll(CNFile* file, const std::string& data)
    {
        std::size_t done = 0;
        for (int rounds = 0; done < data.size() && rounds < 1000; ++rounds) {
            // Taken before the Write: a message that arrives between the refusal and the wait
            // still counts, and no wake-up is missed.
            const int writable = owner->Count(MSG_FILE_WRITABLE);
            const int n = file->Write(data.data() + done, static_cast<unsigned>(data.size() - done));
            done += static_cast<std::size_t>(n);
            if (done < data.size() && n == 0 && !owner->messages[MSG_FILE_WRITABLE].WaitAtLeast(writable + 1))
                return false;
        }
        return done == data.size();
    }
    // Reads up to `len` bytes, waiting for MSG_FILE_READABLE whenever a read gives nothing.
    std::string ReadSome(CNFile* file, unsigned len, bool& eof)
    {
        std::string out(len, '\0');
        for (int rounds = 0; rounds < 100; ++rounds) {
            const int readable = owner->Count(MSG_FILE_READABLE);
            const int n = file->Read(&out[0], len, eof);
            // Bytes or the end of the file finish the call. An empty result with eof set means
            // nothing was left; one with eof false means no data came in time.
            if (n > 0 || eof) {
                out.resize(static_cast<std::size_t>(n));
                return out;
            }
            if (!owner->messages[MSG_FILE_READABLE].WaitAtLeast(readable + 1))
                break;
        }
        return std::string();
    }

    std::unique_ptr<FileOwner> owner;
    std::shared_ptr<DeviceState> device;
};

struct BufferCountCase {
    unsigned size;
    unsigned count;
    unsigned buffers;
};

void PrintTo(const BufferCountCase& c, std::ostream* os)
{
    *os << c.size << " bytes";
}

class BufferCount : public BufferedFile, public testing::WithParamInterface<BufferCountCase> {};

// While the disk holds the first write pass, a writer fills every buffer and
// no more: the number of bytes accepted tells the buffers.
TEST_P(BufferCount, AcceptsOneBlockPerBufferUntilAPassEnds)
{
    const BufferCountCase& c = GetParam();
    CNFile* file = OpenMemory();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->SetBufferSize(c.size, c.count), 0);
    // Shut before the first Write, so no buffer can be emptied and reused while the bytes are
    // counted. The 2 MiB of data are 16 blocks, twice the largest case, so the writer has to stop.
    device->SetGate(false);
    const std::string data = Pattern(2 * 1024 * 1024);
    EXPECT_EQ(file->Write(data.data(), static_cast<unsigned>(data.size())), static_cast<int>(c.buffers * kBlock));
    EXPECT_EQ(file->Write(data.data(), 100), 0) << "the writer waits for MSG_FILE_WRITABLE";
    device->SetGate(true);
    ASSERT_TRUE(owner->messages[MSG_FILE_WRITABLE].WaitAtLeast(1));
    const std::size_t accepted = c.buffers * kBlock;
    ASSERT_TRUE(WriteAll(file, data.substr(accepted)));
    ASSERT_TRUE(CloseAndWait(file));
    EXPECT_EQ(device->data, data);
    EXPECT_EQ(owner->Count(MSG_FILE_ERROR), 0);
}

// The counts 2, 4 and 8 are taken as given, while 10 and 0 end up as four buffers. The requested
// size does not change the block: size 1 with count 8 still accepts 8 * 131072 = 1048576 bytes.
INSTANTIATE_TEST_SUITE_P(Sizes, BufferCount,
                         testing::Values(BufferCountCase{131072, 4, 4}, BufferCountCase{0, 10, 4},
                                         BufferCountCase{65536, 0, 4}, BufferCountCase{1, 8, 8},
                                         BufferCountCase{131072, 2, 2}));

TEST_F(BufferedFile, AFullBufferIsWrittenAtOnceAndTheSameCountKeepsTheData)
{
    CNFile* file = OpenMemory();
    ASSERT_NE(file, nullptr);
    const std::string block = Pattern(kBlock);
    EXPECT_EQ(file->Write(block.data(), kBlock), static_cast<int>(kBlock));
    // Nothing has been closed yet: the block must reach the device just because it is full. The
    // 100 bytes written next do not fill a buffer.
    ASSERT_TRUE(eventually([&] { return device->data.size() == kBlock; })) << "a full buffer waits for nothing";
    const std::string tail = Pattern(100, 2);
    EXPECT_EQ(file->Write(tail.data(), 100), 100);
    // Four buffers are in use already, so the call must keep the 100 waiting bytes; the close then
    // writes them after the block.
    EXPECT_EQ(file->SetBufferSize(1, 4), 0);
    ASSERT_TRUE(CloseAndWait(file));
    EXPECT_EQ(device->data, block + tail);
}

TEST_F(BufferedFile, CloseWritesDirtyBuffersInOffsetOrder)
{
    CNFile* file = OpenMemory();
    ASSERT_NE(file, nullptr);
    device->SetGate(false);
    const std::string block = Pattern(kBlock);
    ASSERT_EQ(file->Write(block.data(), kBlock), static_cast<int>(kBlock));
    // Waiting here puts the block alone in the first pass. The two pieces written next, the higher
    // offset first, stay dirty until the close, which has to sort them.
    ASSERT_TRUE(device->writesStarted.WaitAtLeast(1)); // the first pass holds the disk
    ASSERT_EQ(file->Seek(600000, 0), 0);
    ASSERT_EQ(file->Write("late", 4), 4);
    ASSERT_EQ(file->Seek(200000, 0), 0);
    ASSERT_EQ(file->Write("early", 5), 5);
    file->Close();
    device->SetGate(true);
    ASSERT_TRUE(device->closed.WaitAtLeast(1));
    std::lock_guard<std::mutex> lock(device->mutex);
    ASSERT_EQ(device->writes.size(), 3u);
    EXPECT_EQ(device->writes[0].first, 0);
    EXPECT_EQ(device->writes[1], std::make_pair(std::int64_t{200000}, 5u));
    EXPECT_EQ(device->writes[2], std::make_pair(std::int64_t{600000}, 4u));
    EXPECT_EQ(device->data.substr(200000, 5), "early");
    EXPECT_EQ(device->data.substr(600000, 4), "late");
}

TEST_F(BufferedFile, ReadAheadThenEndOfFile)
{
    const std::string content = Pattern(200000, 3);
    device->data = content;
    CNFile* file = OpenMemory();
    ASSERT_NE(file, nullptr);
    std::string buffer(300000, '\0');
    // Starts as true to show that Read clears it: no data yet is not the end of the file.
    bool eof = true;
    EXPECT_EQ(file->Read(&buffer[0], 300000, eof), 0) << "the first read starts a read-ahead";
    EXPECT_FALSE(eof);
    ASSERT_TRUE(owner->messages[MSG_FILE_READABLE].WaitAtLeast(1));
    // Read gives what one buffer holds even though 300000 bytes were asked for. The other 200000 -
    // 131072 = 68928 bytes come next, together with eof.
    EXPECT_EQ(file->Read(&buffer[0], 300000, eof), static_cast<int>(kBlock));
    EXPECT_FALSE(eof);
    EXPECT_EQ(buffer.substr(0, kBlock), content.substr(0, kBlock));
    const std::string rest = ReadSome(file, 300000, eof);
    EXPECT_EQ(rest, content.substr(kBlock));
    EXPECT_TRUE(eof);
    NFile_Info info;
    ASSERT_EQ(file->Stat(&info), 0);
    EXPECT_EQ(info.size, 200000);
    ASSERT_TRUE(CloseAndWait(file));
}

TEST_F(BufferedFile, SeeksAndBadArguments)
{
    CNFile* file = OpenMemory();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->Write("abc", 3), 3);
    EXPECT_EQ(file->Seek(-10, 0), -1) << "a negative position is refused";
    // The position is 3 after abc, so -4 from there would be -1.
    EXPECT_EQ(file->Seek(-4, 1), -1);
    EXPECT_EQ(file->Seek(INT64_MAX, 0), 0);
    EXPECT_EQ(file->Seek(1, 1), -1) << "no overflow past the largest offset";
    EXPECT_EQ(file->Seek(10, 2), 0) << "any other whence is absolute";
    // Lands at offset 10, because Seek(10, 2) counts from the start; bytes 3 to 9 become the seven
    // NULs checked at the end.
    ASSERT_EQ(file->Write("xy", 2), 2);
    EXPECT_EQ(file->Write(nullptr, 5), 0);
    EXPECT_EQ(file->Write("x", 0), 0);
    bool eof = false;
    EXPECT_EQ(file->Read(nullptr, 5, eof), 0);
    // One error for each of the three refused calls: a null source, a zero length and a null
    // target.
    ASSERT_TRUE(owner->messages[MSG_FILE_ERROR].WaitAtLeast(3));
    ASSERT_TRUE(CloseAndWait(file));
    EXPECT_EQ(device->data, std::string("abc") + std::string(7, '\0') + "xy");
}

enum class Fault {
    WriteFails,
    WriteTakesNothing,
    CloseFails,
    ReadFails
};

void PrintTo(Fault fault, std::ostream* os)
{
    // Indexed by the enum value, so the order must match Fault.
    static const char* const kNames[] = {"WriteFails", "WriteTakesNothing", "CloseFails", "ReadFails"};
    *os << kNames[static_cast<int>(fault)];
}

class FailingDevice : public BufferedFile, public testing::WithParamInterface<Fault> {};

// One MSG_FILE_ERROR, no thread left spinning, and the close completes.
TEST_P(FailingDevice, ReportsOnceAndStillCloses)
{
    const Fault fault = GetParam();
    device->data = Pattern(1000);
    device->writeResult = fault == Fault::WriteFails ? -1 : fault == Fault::WriteTakesNothing ? 0 : 1;
    device->closeFails = fault == Fault::CloseFails;
    device->readFails = fault == Fault::ReadFails;
    CNFile* file = OpenMemory();
    ASSERT_NE(file, nullptr);
    if (fault == Fault::ReadFails) {
        std::string buffer(100, '\0');
        bool eof = false;
        EXPECT_EQ(file->Read(&buffer[0], 100, eof), 0);
        ASSERT_TRUE(owner->messages[MSG_FILE_ERROR].WaitAtLeast(1));
        EXPECT_EQ(file->Read(&buffer[0], 100, eof), 0) << "a failed file reads nothing more";
    } else {
        const std::string data = Pattern(3 * kBlock + 10);
        // 393226 bytes fit into four buffers, so the second call pushes on against a device that
        // may have failed by then. How much is accepted depends on timing, so the results are not
        // checked.
        file->Write(data.data(), static_cast<unsigned>(data.size()));
        file->Write(data.data(), static_cast<unsigned>(data.size()));
    }
    ASSERT_TRUE(CloseAndWait(file));
    ASSERT_TRUE(owner->messages[MSG_FILE_ERROR].WaitAtLeast(1));
    // The one handler left is the owner. Waiting for the file handler to end gives a second error
    // the time to show up before the count is checked.
    EXPECT_TRUE(eventually([] { return liveHandlers() == 1; })) << "the file handler has ended";
    EXPECT_EQ(owner->Count(MSG_FILE_ERROR), 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, FailingDevice,
                         testing::Values(Fault::WriteFails, Fault::WriteTakesNothing, Fault::CloseFails,
                                         Fault::ReadFails));

// A directory of its own under the test's temporary directory.
std::string MakeTempDir()
{
    std::string pattern = testing::TempDir() + "nfileXXXXXX";
    // mkdtemp replaces the XXXXXX in place, so pattern holds the real path afterwards; an empty
    // string means failure.
    return mkdtemp(&pattern[0]) ? pattern : std::string();
}

TEST_F(BufferedFile, WritesPast2And4GiBLandWhereTheyBelong)
{
    const std::string dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/sparse.bin";
    // 2147483651, 4294967301 and 5368709120. Cut to 32 bits, the second would become 5 and the
    // third 1073741824, so a truncated offset puts the mark in the wrong place. They rise, so the
    // last one sets the file's size.
    const std::int64_t offsets[] = {(std::int64_t{1} << 31) + 3, (std::int64_t{1} << 32) + 5, std::int64_t{5} << 30};
    CNFile* file = CNFile::Open(owner->GetID(), path.c_str(), "w+b", nullptr);
    ASSERT_NE(file, nullptr);
    for (std::int64_t offset : offsets) {
        ASSERT_EQ(file->Seek(offset, 0), 0);
        ASSERT_EQ(file->Write("mark", 4), 4);
    }
    file->Close();
    const std::int64_t size = offsets[2] + 4;
    struct stat status {};
    // Close may return before the file is finished, so this waits until only the owner's handler
    // is left and the size is 5368709124.
    ASSERT_TRUE(eventually(
        [&] { return liveHandlers() == 1 && ::stat(path.c_str(), &status) == 0 && status.st_size == size; }));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (std::int64_t offset : offsets) {
        char got[4] = {};
        EXPECT_EQ(::pread(fd, got, 4, offset), 4);
        EXPECT_EQ(std::string(got, 4), "mark") << "at " << offset;
    }
    ::close(fd);

    CNFile* again = CNFile::Open(owner->GetID(), path.c_str(), "rb", nullptr);
    ASSERT_NE(again, nullptr);
    NFile_Info info;
    ASSERT_EQ(again->Stat(&info), 0);
    EXPECT_EQ(info.size, size);
    EXPECT_STREQ(info.name, path.c_str());
    ASSERT_EQ(again->Seek(offsets[2], 0), 0);
    bool eof = false;
    EXPECT_EQ(ReadSome(again, 100, eof), "mark");
    EXPECT_TRUE(eof);
    again->Close();
    EXPECT_TRUE(eventually([] { return liveHandlers() == 1; }));
    ::unlink(path.c_str());
    ::rmdir(dir.c_str());
    EXPECT_EQ(owner->Count(MSG_FILE_ERROR), 0);
}

TEST_F(BufferedFile, RefusedPathsAndTheDefaultDeviceLimits)
{
    const std::string dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    // 300 characters exceed the 255 that Linux file systems commonly allow for one name, so the
    // open could succeed only with a shortened path.
    const std::string longPath = dir + "/" + std::string(300, 'a');
    EXPECT_EQ(CNFile::Open(owner->GetID(), longPath.c_str(), "wb", nullptr), nullptr)
        << "a path is never cut to name another file";
    EXPECT_EQ(CNFile::Open(owner->GetID(), (dir + "/missing/x").c_str(), "rb", nullptr), nullptr);
    auto* plain = new CDefaultStorDev;
    ASSERT_EQ(plain->Open((dir + "/f").c_str(), "wb"), 0);
    EXPECT_EQ(plain->Seek(0, 2), -1) << "only whence 0 and 1";
    // 6442450944, past 4 GiB. One byte written there makes the size 6442450945 checked below.
    EXPECT_EQ(plain->Seek(std::int64_t{3} << 31, 0), 0);
    EXPECT_EQ(plain->Write("z", 1), 1);
    EXPECT_EQ(plain->Close(), 0);
    struct stat status {};
    ASSERT_EQ(::stat((dir + "/f").c_str(), &status), 0);
    EXPECT_EQ(status.st_size, (std::int64_t{3} << 31) + 1);
    ::unlink((dir + "/f").c_str());
    ::rmdir(dir.c_str());
}

// Without file threads a file goes straight to its device on the caller's thread.
TEST(UnbufferedFile, ReadsAndWritesOnTheCallersThread)
{
    ASSERT_EQ(CNetThread::CreateThreadPool(2, false), 0);
    {
        FileOwner owner;
        auto state = std::make_shared<DeviceState>();
        CNFile* file = CNFile::Open(owner.GetID(), "memory", "w+b", new MemoryDevice(state));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->Write("hello", 5), 5);
        // No wait and no lock: without file threads the Write has reached the device by the time
        // it returns.
        EXPECT_EQ(state->data, "hello") << "no buffer in between";
        EXPECT_EQ(file->Seek(1, 0), 0);
        char got[8] = {};
        bool eof = false;
        // Four bytes are left after offset 1, fewer than the 8 asked for, and eof comes with them
        // in the same call. got starts zeroed, so it stays terminated.
        EXPECT_EQ(file->Read(got, sizeof got, eof), 4);
        EXPECT_TRUE(eof);
        EXPECT_STREQ(got, "ello");
        file->Close();
        EXPECT_EQ(state->closed.Value(), 1);
        EXPECT_TRUE(owner.Finish());
    }
    EXPECT_TRUE(eventually([] { return liveHandlers() == 0; }));
    EXPECT_EQ(CNetThread::DestroyThreadPool(), 0);
}

} // namespace
