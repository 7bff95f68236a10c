/*
 * Attaches itself to the log when constructed, appends each text it receives, and detaches when
 * destroyed. Tests read the texts through copies or counts while logging may go on in other
 * threads, so each access to the list takes the mutex.
 */
#pragma once

// Records every text of Bedrock's log while it is alive.

#include <bedrock/Log.h>

#include <mutex>
#include <string>
#include <vector>

namespace BedrockTest {

class LogRecorder {
public:
    LogRecorder() { Varnak::Bedrock::attachLogCallback(callback()); }
    ~LogRecorder() { Varnak::Bedrock::detachLogCallback(callback()); }
    // The log holds this object's address, so a copy would not be the attached one.
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    std::vector<std::string> texts() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_texts;
    }
    // Number of recorded texts that contain `part`.
    int count(const std::string& part) const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        int n = 0;
        for (const std::string& text : m_texts)
            n += text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_texts.clear();
    }

private:
    // Builds the same function and object pair for attaching and detaching.
    Varnak::Bedrock::LogCallback callback() { return {&LogRecorder::record, this}; }
    void record(const char* text)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Makes a string of its own, so the caller's buffer need not last.
        m_texts.emplace_back(text);
    }

    mutable std::mutex m_mutex;
    std::vector<std::string> m_texts;
};

} // namespace BedrockTest
