#pragma once

// The openssl command as a real peer on loopback: s_server or s_client with
// the given arguments, its output collected, ended when the object goes.

#include <string>
#include <vector>

namespace WirecraftTest {

class OpensslPeer {
public:
    explicit OpensslPeer(const std::vector<std::string>& arguments);
    ~OpensslPeer();
    OpensslPeer(const OpensslPeer&) = delete;
    OpensslPeer& operator=(const OpensslPeer&) = delete;

    bool Running() const { return m_pid > 0; }
    // Waits (bounded) until the output holds `text`.
    bool WaitFor(const std::string& text, int limitMs = 5000) const;
    // The port of the server's "ACCEPT host:port" line, 0 when it never came.
    int AcceptPort(int limitMs = 5000) const;
    std::string Output() const;
    // Number of times `text` appears in the output.
    int Count(const std::string& text) const;
    void Write(const std::string& text);
    // Closes its input (s_client then ends) and waits (bounded) for its end:
    // its exit code, or -1.
    int Finish(int limitMs = 5000);
    // Ends it at once.
    void Stop();

private:
    int m_pid = -1;
    int m_input = -1;
    std::string m_outputPath;
};

} // namespace WirecraftTest
