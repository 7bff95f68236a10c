/*
 * Translates between a controller's text messages and WireMessage values. Incoming text is cut
 * into non-empty lines, then read by line position, except for the sequence number, which may
 * stand on any line. Outgoing requests are built directly as text, and no state is kept between
 * calls.
 */
#include "WireMessage.h"

#include "AmbixLog.h"
#include "AmbixText.h"

namespace Climolink {
namespace {

// The number after "<key>:" in a line; false when the line lacks the key or a number.
bool NumberAfter(const std::string& line, const char* key, int* value)
{
    const std::string::size_type at = line.find(key);
    if (at == std::string::npos)
        return false;
    const std::string::size_type colon = line.find(':', at);
    if (colon == std::string::npos)
        return false;
    // The search for the colon starts at the key itself, so a key that already ends in ":" is read
    // from just behind its own colon.
    return ParseInt(line.c_str() + colon + 1, value);
}

} // namespace

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        const std::string::size_type stop = text.find_first_of("\r\n", start);
        const std::string::size_type end = stop == std::string::npos ? text.size() : stop;
        // A CR LF pair leaves an empty piece between its two characters, and so does the blank
        // line before a body. Dropping both makes "A\r\n\r\nB" two lines, which the fixed indexes
        // in ParseWireMessage count on.
        if (end > start)
            lines.emplace_back(text, start, end - start);
        start = end + 1;
    }
    return lines;
}

WireMessage ParseWireMessage(const std::string& text)
{
    WireMessage message;
    const std::vector<std::string> lines = SplitLines(text);
    if (lines.size() < 3)
        return message;
    if (lines[0] == "NOTIFY") {
        message.kind = WireMessage::Kind::Notify;
        message.body = lines[2];
        return message;
    }
    message.kind = WireMessage::Kind::Answer;
    for (const std::string& line : lines) {
        if (line.find("Seq:") == std::string::npos)
            continue;
        // A "Seq:" line without a readable number is logged and the search goes on.
        if (NumberAfter(line, "Seq:", &message.seq))
            break;
        AMBIX_WARN("header size=%d,error\n", 1);
    }
    int code = 0;
    // A "Code:" without a readable number gives 0, while a missing "Code:" leaves the default of
    // 404.
    if (lines[1].find("Code:") != std::string::npos)
        message.code = NumberAfter(lines[1], "Code:", &code) ? code : 0;
    if (lines.size() >= 4)
        message.body = lines[3];
    return message;
}

std::string FormatRequest(int seq, const char* action, const std::string& body)
{
    std::string text = "POST\r\nSeq:";
    text += std::to_string(seq);
    text += "\r\nAction:";
    text += action;
    text += "\r\n\r\n";
    text += body;
    return text;
}

} // namespace Climolink
