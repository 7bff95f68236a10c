#pragma once

// Small helpers shared by the Bedrock tests.

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace BedrockTest {

// Polls `condition` every millisecond for at most two seconds.
template <class F>
bool eventually(F condition)
{
    for (int i = 0; i < 2000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

inline void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace BedrockTest
