// The text scanner driven by a script read from the input: the first byte
// sizes the text that is attached, then each byte picks an operation, its
// arguments taken from the bytes after it. Texts and patterns hold any bytes
// (NULs, bytes above 0x7F, endless digits). Addresses are read without a
// family, so no name is resolved.

#include <wirecraft/StrParser.h>

#include <cstddef>
#include <cstdint>
#include <string>

using Varnak::Wirecraft::CStrParser;

namespace {

// Hands out the input from front to back through one cursor. Byte and Take stop at the end, so
// m_at never exceeds m_size, and Take relies on that when it subtracts the two.
class Script {
public:
    Script(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool More() const { return m_at < m_size; }
    // Past the end this gives 0 and leaves the cursor alone, so an operation cut short by the end
    // of the input still gets arguments.
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    int Int()
    {
        // Four bytes, highest first: 00 00 01 02 gives 258 and FF FF FF FF gives -1. The value is
        // built unsigned so that no shift overflows an int.
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | Byte();
        return static_cast<int>(v);
    }
    // A run of bytes whose length is the next byte.
    std::string Bytes() { return Take(Byte()); }
    std::string Take(std::size_t n)
    {
        // A length beyond what is left is cut to the rest: asking for 200 with 12 bytes left
        // yields 12.
        n = n < m_size - m_at ? n : m_size - m_at;
        std::string out(reinterpret_cast<const char*>(m_data + m_at), n);
        m_at += n;
        return out;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// Runs one operation. The first byte gives the output length, the second the operation, and only
// then come the operation's own arguments; another order would change what a saved input does.
void Step(CStrParser& p, Script& s)
{
    char buf[64];
    // From 0 to 64: a byte of 64 offers the whole buffer, 65 wraps to 0. With 0, the calls that
    // take an output buffer get a null pointer instead.
    const unsigned len = s.Byte() % (sizeof buf + 1);
    // Remainders 51 to 59 have no case of their own and fall to the invariant check, which so runs
    // for about one operation byte in seven.
    switch (s.Byte() % 60) {
    case 0: {
        const std::string t = s.Bytes();
        // Without a length the text ends at its first NUL; case 1 passes the length and hands over
        // the NULs as well. The string is gone after this step, so a parser that kept only the
        // pointer would read dead memory later.
        p.Attach(t.c_str());
        break;
    }
    case 1: {
        const std::string t = s.Bytes();
        p.Attach(t.data(), static_cast<unsigned>(t.size()));
        break;
    }
    case 2: {
        const std::string t = s.Bytes();
        p.Append(t.c_str());
        break;
    }
    case 3:
        p.ResetAll();
        break;
    case 4:
        p.LocateOffset(s.Int());
        break;
    case 5:
        p.GetLineNum();
        p.GetCurLinelength();
        p.GetCurChar();
        p.CheckPrevChar();
        break;
    case 6:
        p.ResetToLineHead();
        break;
    case 7: {
        const std::string t = s.Bytes();
        p.Compare(t.c_str());
        p.CompareCase(t.c_str());
        break;
    }
    case 8:
        p.Expect(static_cast<char>(s.Byte()));
        break;
    case 9:
        p.ExpectEOL();
        break;
    case 10:
        p.ConsumeWhitespace();
        break;
    case 11:
        p.ConsumeWhitespaceInLine();
        break;
    case 12:
        p.ConsumeWord(len ? buf : nullptr, len);
        break;
    case 13:
        p.ConsumeLength(static_cast<unsigned>(s.Int()), len ? buf : nullptr, len);
        break;
    case 14:
        p.ConsumeUntil(static_cast<char>(s.Byte()));
        break;
    case 15: {
        unsigned char table[256] = {};
        // Marks up to seven byte values, fewer when one repeats. A count byte of 8 gives 0 and
        // leaves the table empty.
        for (int i = s.Byte() % 8; i > 0; --i)
            table[s.Byte()] = 1;
        p.ConsumeUntil(table);
        break;
    }
    case 16:
        p.ConsumeUntilDigit();
        break;
    case 17:
        p.ConsumeUntilHexDigit();
        break;
    case 18:
        p.ConsumeUntilinLine(static_cast<char>(s.Byte()));
        break;
    case 19: {
        unsigned char table[256] = {};
        for (int i = s.Byte() % 8; i > 0; --i)
            table[s.Byte()] = 1;
        p.ConsumeUntilinLine(table);
        break;
    }
    case 20:
        p.ConsumeUntilNextLine();
        break;
    case 21:
        p.GetThru(static_cast<char>(s.Byte()));
        break;
    case 22:
        p.GetThruEOL();
        break;
    case 23: {
        const std::string t = s.Bytes();
        p.ConsumeSentence(t.c_str(), len ? buf : nullptr, len);
        break;
    }
    case 24:
        p.ConsumeInt64();
        break;
    case 25:
        p.ConsumeInt32();
        break;
    case 26:
        p.ConsumeInt16();
        break;
    case 27:
        p.ConsumeUint64();
        break;
    case 28:
        p.ConsumeUint32();
        break;
    case 29:
        p.ConsumeUint16();
        break;
    case 30:
        p.ConsumeDouble();
        break;
    case 31:
        p.ConsumeFloat();
        break;
    case 32:
        p.ConsumeHexUint32();
        break;
    case 33:
        p.ConsumeIpAddr(len ? buf : nullptr, len, nullptr);
        break;
    case 34: {
        const std::string t = s.Bytes();
        p.LocateString(t.c_str());
        break;
    }
    case 35: {
        const std::string t = s.Bytes();
        p.LocateStringCase(t.c_str());
        break;
    }
    case 36: {
        const std::string t = s.Bytes();
        p.LocateStringInLine(t.c_str());
        break;
    }
    case 37: {
        const std::string t = s.Bytes();
        p.LocateStringInLineCase(t.c_str());
        break;
    }
    case 38: {
        // &data[0] is valid even for an empty string, so the searches get a real pointer with
        // length 0, not a null one.
        std::string data = s.Bytes(), pattern = s.Bytes();
        CStrParser::MemMem(reinterpret_cast<unsigned char*>(&data[0]), static_cast<int>(data.size()),
                           reinterpret_cast<unsigned char*>(&pattern[0]), static_cast<int>(pattern.size()));
        CStrParser::MemMemCase(reinterpret_cast<unsigned char*>(&data[0]), static_cast<int>(data.size()),
                               reinterpret_cast<unsigned char*>(&pattern[0]), static_cast<int>(pattern.size()));
        break;
    }
    case 39: {
        const std::string t = s.Bytes();
        p.GetLineNumWithHead(t.c_str());
        break;
    }
    case 40: {
        const std::string t = s.Bytes();
        p.GetLineWithHead(t.c_str(), len ? buf : nullptr, len);
        break;
    }
    case 41:
        // The low half goes through uint32_t first: a negative int widened directly would set the
        // upper 32 bits and wipe out the high half.
        p.ReplaceInt64(
            static_cast<std::int64_t>(static_cast<std::uint64_t>(s.Int()) << 32 | static_cast<std::uint32_t>(s.Int())));
        break;
    case 42:
        p.ReplaceInt32(s.Int());
        break;
    case 43:
        p.ReplaceInt16(static_cast<short>(s.Int()));
        break;
    case 44:
        p.ReplaceUint64(static_cast<std::uint64_t>(static_cast<std::uint32_t>(s.Int())) << 32);
        break;
    case 45:
        p.ReplaceUint32(static_cast<unsigned>(s.Int()));
        break;
    case 46:
        p.ReplaceUint16(static_cast<unsigned short>(s.Int()));
        break;
    case 47: {
        std::uint64_t bits = static_cast<std::uint64_t>(static_cast<std::uint32_t>(s.Int())) << 32;
        bits |= static_cast<std::uint32_t>(s.Int());
        double value;
        static_assert(sizeof value == sizeof bits, "double is 64 bits");
        // Copying raw bits reaches NaNs, infinities and subnormals, which a conversion from an
        // integer would not produce.
        __builtin_memcpy(&value, &bits, sizeof value);
        p.ReplaceDouble(value);
        break;
    }
    case 48:
        p.ReplaceFloat(static_cast<float>(s.Int()) / 7.0f);
        break;
    case 49: {
        std::string t = s.Bytes();
        p.ReplaceIpAddr(s.Byte() & 1 ? &t[0] : nullptr);
        break;
    }
    case 50: {
        std::string t = s.Bytes();
        p.ReplaceLength(s.Int() % 4096, s.Byte() & 1 ? &t[0] : nullptr);
        break;
    }
    default: {
        // Read-only looks at what the scanner holds, checking its invariants.
        const int length = p.GetStringLen(), cursor = p.GetCurOffset();
        // The cursor may stand on the end (cursor == length) but not beyond, and a text that is
        // not empty must have a pointer. The trap turns a broken rule into a crash the fuzzer
        // reports.
        if (cursor < 0 || cursor > length || (length > 0 && !p.GetString()))
            __builtin_trap();
        if (p.GetString() && p.GetString()[length] != '\0')
            __builtin_trap();
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Script script(data, size);
    // The size byte counts in fours: 10 attaches up to 40 bytes, 255 up to 1020. What remains is
    // the script.
    const std::string text = script.Take(script.Byte() * 4u);
    CStrParser parser(text.data(), static_cast<unsigned>(text.size()));
    // A step uses at least two bytes while they last, so the loop ends by itself; the cap bounds
    // the time spent on long inputs.
    for (int steps = 0; script.More() && steps < 4096; ++steps)
        Step(parser, script);
    return 0;
}
