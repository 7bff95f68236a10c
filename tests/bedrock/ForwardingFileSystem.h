/*
 * Sits between a test and a real file system: each override adds one to a shared counter and hands
 * its arguments and the result through unchanged. A test derives from it, replaces the operations
 * that should fail and leaves the rest working on real files. Streams and find handles belong to
 * the target, so what was opened through this object has to be closed through the same target.
 */
#pragma once

// A file system that forwards every operation to another one (the default
// file system unless told otherwise) and counts the calls; tests override the
// operations they want to fail.

#include <bedrock/File.h>

#include <atomic>

namespace BedrockTest {

class ForwardingFileSystem : public Varnak::Bedrock::IFileSystem {
public:
    // "" never matches a binding, so this is the default file system.
    explicit ForwardingFileSystem(Varnak::Bedrock::IFileSystem* target = Varnak::Bedrock::CFile::fileSystemFor(""))
        : m_target(target)
    {
    }

    // Atomic, so operations on several threads are counted without a lock. An override in a
    // derived class is counted only if it calls the version here.
    std::atomic<int> calls{0};

    // The comma operator raises the counter first and then yields the target's result, so a call
    // that fails is counted too.
    FILE* open(const char* path, const char* mode) override { return ++calls, m_target->open(path, mode); }
    int close(FILE* stream) override { return ++calls, m_target->close(stream); }
    std::size_t read(void* buffer, std::size_t size, std::size_t count, FILE* stream) override
    {
        return ++calls, m_target->read(buffer, size, count, stream);
    }
    std::size_t write(const void* buffer, std::size_t size, std::size_t count, FILE* stream) override
    {
        return ++calls, m_target->write(buffer, size, count, stream);
    }
    int flush(FILE* stream) override { return ++calls, m_target->flush(stream); }
    // Offsets are long here; the interface's seek64 and tell64 are separate operations, left to
    // the interface's own version.
    int seek(FILE* stream, long offset, int origin) override { return ++calls, m_target->seek(stream, offset, origin); }
    long tell(FILE* stream) override { return ++calls, m_target->tell(stream); }
    char* gets(char* buffer, int length, FILE* stream) override
    {
        return ++calls, m_target->gets(buffer, length, stream);
    }
    int puts(const char* text, FILE* stream) override { return ++calls, m_target->puts(text, stream); }
    int rename(const char* oldPath, const char* newPath) override
    {
        return ++calls, m_target->rename(oldPath, newPath);
    }
    int remove(const char* path) override { return ++calls, m_target->remove(path); }
    long findFirst(const char* pattern, Varnak::Bedrock::FileInfo* info) override
    {
        return ++calls, m_target->findFirst(pattern, info);
    }
    int findNext(long handle, Varnak::Bedrock::FileInfo* info) override
    {
        return ++calls, m_target->findNext(handle, info);
    }
    int findClose(long handle) override { return ++calls, m_target->findClose(handle); }
    int makeDirectory(const char* path) override { return ++calls, m_target->makeDirectory(path); }
    int removeDirectory(const char* path) override { return ++calls, m_target->removeDirectory(path); }
    int freeSpace(const char* directory, std::uint64_t* freeToCaller, std::uint64_t* total,
                  std::uint64_t* totalFree) override
    {
        return ++calls, m_target->freeSpace(directory, freeToCaller, total, totalFree);
    }
    int access(const char* path, int mode) override { return ++calls, m_target->access(path, mode); }
    int status(const char* path, Varnak::Bedrock::FileInfo* info) override
    {
        return ++calls, m_target->status(path, info);
    }

private:
    // Not owned and not checked for null; it has to outlive this object.
    Varnak::Bedrock::IFileSystem* m_target;
};

} // namespace BedrockTest
