#pragma once

#include <string>
#include <vector>

namespace Climolink {

// One message from a controller, split into its header lines. An answer
// names the request it answers by "Seq:" and carries "Code:" in its second
// line and its body in the fourth; a notification starts with the line
// "NOTIFY" and carries its body in the third. Bodies are one line.
struct WireMessage {
    enum class Kind {
        Invalid,
        Answer,
        Notify
    };
    Kind kind = Kind::Invalid;
    int seq = -1;     // answers: the request's sequence number, -1 when none could be read
    int code = 404;   // answers: 404 when the second line holds no "Code:"
    std::string body; // empty when the message has none
};

// Splits at every CR and LF, dropping empty pieces; fewer than 3 lines give
// an invalid message.
std::vector<std::string> SplitLines(const std::string& text);
WireMessage ParseWireMessage(const std::string& text);

// "POST\r\nSeq:<seq>\r\nAction:<action>\r\n\r\n<body>" (the caller sends the NUL after it).
std::string FormatRequest(int seq, const char* action, const std::string& body);

} // namespace Climolink
