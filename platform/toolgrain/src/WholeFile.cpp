/*
 * Replaces a file's content as a whole: the bytes go to a temporary in the target's own folder,
 * are synced and renamed over the target, and then the folder is synced. Symbolic links are
 * followed first, so a link stays and the file at its end changes. The temporary's name carries a
 * hash of the target's name, which lets the cleanup find what an interrupted write of that file
 * left behind. A separate operation renames a file to a time-stamped name beside it.
 */
#include <toolgrain/WholeFile.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <climits>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace UTIL {
namespace {

// Returns false in every case, so a caller can report and leave in one statement.
bool Fail(std::string* reason, int error, int* code = nullptr)
{
    if (reason)
        *reason = std::strerror(error);
    if (code)
        *code = error;
    return false;
}

bool WriteAll(int fd, const std::string& content)
{
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take fewer bytes than asked, so the next round continues after those already
        // written.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // "f" gives ".", "/f" gives "/", and "/a/f" gives "/a".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The temporary file of a write of "<name>" is ".velmora-<h>-<r>.part": <h>
// the 16 hex digits of the name's FNV-1a hash (the leftovers of one file are
// told from another's), <r> 8 random letters and digits. Its length is fixed,
// so a name of 255 bytes has one too, and no operator names a file so. A name
// made from one by a tool that writes beside it (Qt's "<temporary>.XXXXXX")
// is a leftover of the same file.
const char kTemporaryHead[] = ".velmora-";
const char kTemporaryTail[] = ".part";
const std::size_t kRandomLength = 8;

std::string HashOf(const std::string& name)
{
    unsigned long long hash = 14695981039346656037ull;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", hash);
    return text;
}

std::string TemporaryName(const std::string& name)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[kRandomLength];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        // Used when the system gives no random bytes. The name only has to be unlikely to clash,
        // since the exclusive open detects a clash and another name is tried.
        unsigned long long seed = static_cast<unsigned long long>(::time(nullptr)) ^
                                  (static_cast<unsigned long long>(::getpid()) << 20) ^ ::clock();
        for (unsigned char& c : random) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            c = static_cast<unsigned char>(seed >> 33);
        }
    }
    std::string out = kTemporaryHead + HashOf(name) + "-";
    for (unsigned char c : random)
        out += kLetters[c % (sizeof kLetters - 1)];
    return out + kTemporaryTail;
}

bool IsTemporaryOf(const std::string& entry, const std::string& name)
{
    const std::string head = kTemporaryHead + HashOf(name) + "-";
    const std::size_t tail = sizeof kTemporaryTail - 1;
    // 26 characters of head, 8 random and 5 of tail make 39; a longer entry must continue with a
    // dot at index 39.
    const std::size_t length = head.size() + kRandomLength + tail;
    if (entry.size() < length || entry.compare(0, head.size(), head) != 0 ||
        entry.compare(head.size() + kRandomLength, tail, kTemporaryTail) != 0 ||
        (entry.size() > length && entry[length] != '.'))
        return false;
    for (std::size_t i = head.size(); i < head.size() + kRandomLength; ++i)
        if (!std::islower(static_cast<unsigned char>(entry[i])) && !std::isdigit(static_cast<unsigned char>(entry[i])))
            return false;
    return true;
}

bool Exists(const std::string& path)
{
    struct stat entry {};
    return ::lstat(path.c_str(), &entry) == 0;
}

// The file a write of path changes: path itself, or the end of the chain of
// symbolic links that starts there (a target that does not exist yet is made).
bool FollowLinks(const std::string& path, std::string* target, std::string* reason, int* error)
{
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat entry {};
        // A missing entry ends the chain as well, so a write can create it; any other lstat error
        // is left for the later steps to meet.
        if (::lstat(at.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) {
            *target = at;
            return true;
        }
        std::string text(PATH_MAX, '\0');
        const ssize_t n = ::readlink(at.c_str(), &text[0], text.size());
        // readlink neither terminates the text nor reports truncation, so a completely filled
        // buffer is treated as too long.
        if (n < 0 || static_cast<std::size_t>(n) >= text.size())
            return Fail(reason, n < 0 ? errno : ENAMETOOLONG, error);
        text.resize(static_cast<std::size_t>(n));
        // A relative target counts from the folder holding the link: "/a/b" pointing to "c/d"
        // leads to "/a/c/d".
        at = text[0] == '/' ? text : FolderOf(at) + "/" + text;
    }
    if (reason)
        *reason = "the link " + path + " leads through more than 40 links";
    // Links that form a circle end here instead of looping forever.
    if (error)
        *error = ELOOP;
    return false;
}

} // namespace

std::string TemporaryPathFor(const std::string& path)
{
    return FolderOf(path) + "/" + TemporaryName(NameOf(path));
}

// Makes a rename in the folder durable; syncing the file alone does not cover its directory entry.
bool SyncFolder(const std::string& folder, std::string* reason, int* error)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Fail(reason, errno, error);
    // A file system that cannot sync a folder (EINVAL) keeps its entries by itself.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    // Saved before close, which may overwrite errno.
    const int failure = errno;
    ::close(fd);
    return synced || Fail(reason, failure, error);
}

bool WriteWholeFile(const std::string& path, const std::string& content, std::string* reason, int* error,
                    FileAccess access)
{
    std::string target;
    if (!FollowLinks(path, &target, reason, error))
        return false;
    const std::string folder = FolderOf(target);
    // A new file, or one whose access is not to be kept, is open to its owner only.
    mode_t mode = 0600;
    struct stat old {};
    if (access == FileAccess::KeepExisting && ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        mode = old.st_mode & 07777;

    std::string temp;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 16; ++tries) {
        // Placed beside the target because rename cannot cross file systems.
        temp = TemporaryPathFor(target);
        // O_EXCL refuses a name already in use, and only that case is retried with a new name. The
        // descriptor stays writable even if the mode set next is read-only.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return Fail(reason, errno, error);
    // Set whole, past the process's umask.
    const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, content) && ::fsync(fd) == 0;
    const int writeError = errno;
    // close is called first, so it runs even after a failed write; its own error also counts as a
    // failed write, and the target is then left untouched.
    if (::close(fd) != 0 || !written) {
        const int failure = written ? errno : writeError;
        ::unlink(temp.c_str());
        return Fail(reason, failure, error);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int failure = errno;
        ::unlink(temp.c_str());
        return Fail(reason, failure, error);
    }
    // The new content is already in place here, so false from this step does not mean that the old
    // content remains.
    return SyncFolder(folder, reason, error);
}

namespace {

int RemoveLeftoversBeside(const std::string& path)
{
    const std::string folder = FolderOf(path);
    const std::string base = NameOf(path);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    // Names are collected first, so the folder does not change while it is being read.
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(dir))
        if (IsTemporaryOf(entry->d_name, base))
            found.push_back(folder + "/" + entry->d_name);
    ::closedir(dir);
    int removed = 0;
    for (const std::string& temp : found) {
        struct stat entry {};
        // A link or folder whose name happens to fit is left alone.
        if (::lstat(temp.c_str(), &entry) == 0 && S_ISREG(entry.st_mode) && ::unlink(temp.c_str()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace

// Must not run while the same file is being written: the live temporary matches the pattern too,
// and without it the rename fails.
int RemoveLeftoverTemporaries(const std::string& path)
{
    int removed = RemoveLeftoversBeside(path);
    // A write through a link leaves its temporary beside the link's target.
    std::string target;
    // For a path that is no link the target equals the path, and its folder is not searched twice.
    if (FollowLinks(path, &target, nullptr, nullptr) && target != path)
        removed += RemoveLeftoversBeside(target);
    return removed;
}

bool MoveAside(const std::string& path, std::string* movedTo, std::string* reason)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".bad-" + stamp;
    std::string target = base;
    // A second move within the same second finds the stamped name taken and gets "-2", the next
    // "-3".
    for (int n = 2; Exists(target); ++n)
        target = base + "-" + std::to_string(n);
    if (::rename(path.c_str(), target.c_str()) != 0)
        return Fail(reason, errno);
    if (movedTo)
        *movedTo = target;
    return true;
}

} // namespace UTIL
