#pragma once

// A cursor over a private copy of a text, made for line-oriented protocol
// headers: callers attach a text, then test, skip, extract, search, convert
// and replace at the cursor. Failures give -1 (0 for the unsigned
// conversions, -1.0 for the floating ones) and leave the cursor in place.
// One thread at a time.

#include <wirecraft/Export.h>

#include <cstdint>

namespace Varnak {
namespace Wirecraft {

struct SStrParserState;

class WIRECRAFT_API CStrParser {
public:
    CStrParser();
    explicit CStrParser(const char* text);
    CStrParser(const char* data, unsigned len);
    ~CStrParser();
    CStrParser(const CStrParser&) = delete;
    CStrParser& operator=(const CStrParser&) = delete;

    // Replaces the copy; cursor 0, status 0. -1 (status -1) for a null text,
    // a text too long for an int length, or exhausted memory.
    int Attach(const char* text);
    int Attach(const char* data, unsigned len);
    // The new length, or -1 (text unchanged).
    int Append(const char* text);

    const char* GetString() const;
    int GetStringLen() const;
    int GetStatus() const;
    int GetCurOffset() const;
    char GetCurChar() const;
    char CheckPrevChar() const;
    void ResetAll();
    // Clamped into the text (0 on an empty one); returns the cursor.
    int LocateOffset(int offset);
    int GetLineNum() const;
    unsigned GetCurLinelength() const;
    void ResetToLineHead();

    int Compare(const char* s) const;
    int CompareCase(const char* s) const;
    int Expect(char c);
    int ExpectEOL();

    int ConsumeWhitespace();
    int ConsumeWhitespaceInLine();
    int ConsumeWord(char* buf, unsigned len);
    int ConsumeLength(unsigned n, char* buf, unsigned len);
    int ConsumeUntil(char c);
    int ConsumeUntil(const unsigned char* table);
    int ConsumeUntilDigit();
    int ConsumeUntilHexDigit();
    int ConsumeUntilinLine(char c);
    int ConsumeUntilinLine(const unsigned char* table);
    int ConsumeUntilNextLine();
    int GetThru(char c);
    int GetThruEOL();
    int ConsumeSentence(const char* delimiters, char* buf, unsigned len);

    // A value beyond the type's range fails like a missing number.
    std::int64_t ConsumeInt64();
    int ConsumeInt32();
    short ConsumeInt16();
    std::uint64_t ConsumeUint64();
    unsigned ConsumeUint32();
    unsigned short ConsumeUint16();
    double ConsumeDouble();
    float ConsumeFloat();
    unsigned ConsumeHexUint32();
    // Without `family` no host name is resolved.
    int ConsumeIpAddr(char* buf, unsigned len, int* family);

    int LocateString(const char* s);
    int LocateStringCase(const char* s);
    int LocateStringInLine(const char* s);
    int LocateStringInLineCase(const char* s);
    static unsigned char* MemMem(unsigned char* data, int len, unsigned char* pattern, int plen);
    static unsigned char* MemMemCase(unsigned char* data, int len, unsigned char* pattern, int plen);

    int GetLineNumWithHead(const char* head);
    int GetLineWithHead(const char* head, char* buf, unsigned len);

    int ReplaceInt64(std::int64_t value);
    int ReplaceInt32(int value);
    int ReplaceInt16(short value);
    int ReplaceUint64(std::uint64_t value);
    int ReplaceUint32(unsigned value);
    int ReplaceUint16(unsigned short value);
    int ReplaceFloat(float value);
    int ReplaceDouble(double value);
    int ReplaceIpAddr(char* address);
    int ReplaceLength(int n, char* text);

private:
    SStrParserState* m_state;
};

} // namespace Wirecraft
} // namespace Varnak
