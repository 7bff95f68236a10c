// The log file: appending, size and daily rotation into dated archives, and
// the limit on the number of files.

#include "LogFile.h"

#include <bedrock/File.h>
#include <bedrock/Log.h>
#include <bedrock/Mutex.h>
#include <bedrock/Time.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>

namespace Varnak {
namespace Bedrock {

namespace {

// Problems of the file sink go straight to standard output, never through the
// log itself.
const char* const kSourceName = "LogFile.cpp";

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator!=(const Date& other) const { return year != other.year || month != other.month || day != other.day; }
};

Date today()
{
    const CTime now = CTime::getCurrentTime();
    return {now.year, now.month, now.day};
}

// All fields are guarded by mutex. file is null from setLogFile until the next write, and after a
// failed open; written is the byte count tested against maxSize, and date the day the next archive
// is named after.
struct LogFileState {
    CMutex mutex;
    std::string path;
    std::string pattern; // lists the directory that holds the file
    std::uint64_t maxSize = 0;
    unsigned int maxCount = 0;
    bool singleFile = true;
    bool dailyRotation = false;
    FILE* file = nullptr;
    std::uint64_t written = 0;
    Date date;
    bool firstWriteDone = false;
};

LogFileState& state()
{
    // Never deleted, so a line logged while static objects are being destroyed still finds the
    // state alive.
    static LogFileState* const s = new LogFileState;
    return *s;
}

IFileSystem* fileSystem(const LogFileState& s)
{
    return CFile::fileSystemFor(s.path.c_str());
}

// Parses "<path>_yyyy-mm-dd_n" at `pos` of an entry path.
bool parseArchive(const std::string& entry, const std::string& path, Date& date, int& index)
{
    const std::size_t pos = entry.find(path);
    if (pos == std::string::npos)
        return false;
    // Catches anything behind the index: a date followed by "_3" converts four values and matches,
    // while "_3.gz" converts a fifth and is refused.
    char tail;
    return std::sscanf(entry.c_str() + pos + path.size(), "_%04d-%02d-%02d_%d%c", &date.year, &date.month, &date.day,
                       &index, &tail) == 4;
}

// The archive name of the contents of `date`: one past the highest index
// already used for that date.
std::string archiveName(const LogFileState& s, const Date& date)
{
    int next = 0;
    CFileFind find;
    if (!find.findFile(s.pattern.c_str())) {
        std::printf("[%s:%d]no such logpath\n", kSourceName, __LINE__);
    } else {
        do {
            Date found;
            int index = -1;
            // With indexes 0, 1 and 4 taken for the date, next ends at 5; gaps are not refilled.
            if (parseArchive(find.getFilePath(), s.path, found, index) && !(found != date) && index >= next)
                next = index + 1;
        } while (find.findNextFile());
    }
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "_%04d-%02d-%02d_%d", date.year, date.month, date.day, next);
    return s.path + suffix;
}

// Removes the oldest of the files named after the log file when there are more
// than the maximum count. Equal times go by the archives' dates and indexes.
void deleteOldest(const LogFileState& s)
{
    if (s.maxCount == 0)
        return;
    CFileFind find;
    if (!find.findFile(s.pattern.c_str())) {
        std::printf("[%s:%d]no such logpath\n", kSourceName, __LINE__);
        return;
    }
    IFileSystem* fs = fileSystem(s);
    unsigned int count = 0;
    std::string oldest;
    std::tuple<std::int64_t, int, int, int, int, int> oldestKey{};
    do {
        const std::string entry = find.getFilePath();
        if (entry.find(s.path) == std::string::npos)
            continue;
        ++count;
        FileInfo info{};
        fs->status(entry.c_str(), &info);
        Date date;
        int index = 0;
        const bool archive = parseArchive(entry, s.path, date, index);
        // Tuples compare from the left: write time, then archives (0) before other matches (1),
        // then date and index. Of two archives with equal time and date, index 1 goes before index
        // 2.
        const auto key = std::make_tuple(info.timeWrite, archive ? 0 : 1, date.year, date.month, date.day, index);
        if (oldest.empty() || key < oldestKey) {
            oldest = entry;
            oldestKey = key;
        }
    } while (find.findNextFile());
    // One call removes at most one file: with a maximum of 5 and 6 matches the oldest goes, with 5
    // none does.
    if (count > s.maxCount)
        fs->remove(oldest.c_str());
}

bool renameToArchive(LogFileState& s, const Date& date)
{
    const std::string archive = archiveName(s, date);
    if (fileSystem(s)->rename(s.path.c_str(), archive.c_str()) == 0)
        return true;
    const int error = errno;
    std::printf("[%s:%d]rename faild,errno:%d, errmesg:%s\n", kSourceName, __LINE__, error, std::strerror(error));
    return false;
}

// On failure file stays null, so the current text is dropped and the next write tries to open
// again.
bool openFile(LogFileState& s, const char* mode)
{
    s.file = fileSystem(s)->open(s.path.c_str(), mode);
    if (s.file != nullptr)
        return true;
    const int error = errno;
    std::printf("[%s:%d]fopen faild,errno:%d, errmesg:%s\n", kSourceName, __LINE__, error, std::strerror(error));
    return false;
}

void closeFile(LogFileState& s)
{
    if (s.file != nullptr) {
        fileSystem(s)->close(s.file);
        s.file = nullptr;
    }
}

void rotate(LogFileState& s)
{
    closeFile(s);
    // The archive carries the day the file was started, not today: one begun on Monday and rotated
    // by Tuesday's first write is stored under Monday.
    if (!renameToArchive(s, s.date)) {
        // The old contents keep their name and are appended to; written and date are unchanged, so
        // the next write tries the rotation again.
        openFile(s, "a+");
        return;
    }
    deleteOldest(s);
    s.date = today();
    s.written = 0;
    openFile(s, "w+");
}

} // namespace

// Only records the settings; the next writeLogFile opens the file. A null path becomes empty,
// which turns file logging off.
void setLogFile(const LogFileSettings& settings)
{
    LogFileState& s = state();
    CGuard guard(s.mutex);
    // Must precede the change of path, because closeFile picks the file system by the path the
    // file was opened with.
    closeFile(s);
    s.path = settings.path != nullptr ? settings.path : "";
    const std::size_t slash = s.path.rfind('/');
    s.pattern = (slash == std::string::npos ? std::string() : s.path.substr(0, slash + 1)) + "*";
    s.maxSize = settings.maxSize;
    s.maxCount = settings.maxCount;
    s.singleFile = settings.singleFile;
    s.dailyRotation = settings.dailyRotation;
    s.written = 0;
    s.firstWriteDone = false;
}

namespace Detail {

void writeLogFile(const char* text, std::size_t length)
{
    LogFileState& s = state();
    CGuard guard(s.mutex);
    if (s.path.empty())
        return;
    IFileSystem* fs = fileSystem(s);
    // Runs once after each setLogFile, for a file left from before: rotating mode archives it
    // under today's date, single-file mode continues it and counts its size.
    if (!s.firstWriteDone) {
        s.firstWriteDone = true;
        if (fs->access(s.path.c_str(), 0) == 0) {
            if (!s.singleFile) {
                renameToArchive(s, today());
                deleteOldest(s);
            } else {
                FileInfo info{};
                if (fs->status(s.path.c_str(), &info) == 0)
                    s.written = info.size;
            }
        }
    }
    bool opened = false;
    if (s.file == nullptr) {
        if (!openFile(s, "a+"))
            return;
        s.date = today();
        opened = true;
    }
    if (!s.singleFile) {
        const bool newDay = s.dailyRotation && today() != s.date;
        const bool full = s.maxSize > 0 && s.written >= s.maxSize;
        // The size is tested before the text is added: with a limit of 1000 and 990 written, 50
        // more bytes make 1040 and the next write rotates. A file opened by this call takes its
        // text first.
        if (!opened && (newDay || full))
            rotate(s);
    } else if (s.maxSize > 0 && s.written >= s.maxSize) {
        // Single-file mode keeps no archive: "w+" empties the same file and the count starts over.
        closeFile(s);
        s.written = 0;
        openFile(s, "w+");
    }
    if (s.file == nullptr)
        return;
    s.written += fs->write(text, 1, length, s.file);
    fs->flush(s.file);
}

} // namespace Detail
} // namespace Bedrock
} // namespace Varnak
