/*
 * Detects lost frames in an H.264 stream by reading just enough of its headers, without decoding a
 * picture. check walks the NAL units of one access unit, stores the parameter sets it meets, then
 * reads the frame number from the first slice and compares it with that of the last reference
 * picture. The parameter sets and that last number persist between calls, so access units must
 * arrive in decoding order.
 */
#include "H264Headers.h"

#include <cstddef>
#include <vector>

namespace vqplay {

namespace {

enum NalType {
    kNalSlice = 1,
    kNalIdr = 5,
    kNalSps = 7,
    kNalPps = 8
};

// Reads exp-Golomb coded fields from a NAL unit's payload with its
// emulation-prevention bytes removed. Reading past the end gives zeros and
// marks the reader as failed.
class Bits {
public:
    // Copies at most limit bytes, since the wanted fields stand near the front. The payload 00 00
    // 03 01 is stored as 00 00 01.
    Bits(const uint8_t* data, int size, int limit)
    {
        int zeros = 0;
        for (int i = 0; i < size && static_cast<int>(m_bytes.size()) < limit; ++i) {
            if (zeros >= 2 && data[i] == 3) {
                zeros = 0; // 00 00 03: the 03 only keeps start codes out of the payload
                continue;
            }
            m_bytes.push_back(data[i]);
            zeros = data[i] == 0 ? zeros + 1 : 0;
        }
    }
    // Takes bits from the highest of each byte downwards.
    unsigned bit()
    {
        if (m_pos >= m_bytes.size() * 8) {
            m_failed = true;
            return 0;
        }
        const unsigned b = (m_bytes[m_pos / 8] >> (7 - m_pos % 8)) & 1;
        ++m_pos;
        return b;
    }
    unsigned bits(int n)
    {
        unsigned v = 0;
        while (n-- > 0)
            v = v << 1 | bit();
        return v;
    }
    // Counts the zeros before the first 1, then reads that many more bits. For 00101 there are two
    // zeros and the remaining bits are 01, giving 4 - 1 + 1 = 4. At the end of the data it may
    // still return a number, so callers must look at failed().
    unsigned ue()
    {
        int zeros = 0;
        while (bit() == 0 && !m_failed && zeros < 32)
            ++zeros;
        if (zeros >= 32) {
            m_failed = true;
            return 0;
        }
        return (1u << zeros) - 1 + bits(zeros);
    }
    // Maps 1, 2, 3, 4 to 1, -1, 2, -2.
    int se()
    {
        const unsigned v = ue();
        return v & 1 ? static_cast<int>((v + 1) / 2) : -static_cast<int>(v / 2);
    }
    bool failed() const { return m_failed; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_pos = 0;
    bool m_failed = false;
};

// Stores nothing; it only moves the reader past the list. Once next becomes 0, no further deltas
// are coded, so reading on would misplace every later field.
void skipScalingList(Bits& b, int size)
{
    int last = 8, next = 8;
    for (int j = 0; j < size && !b.failed(); ++j) {
        if (next != 0)
            next = (last + b.se() + 256) % 256;
        last = next == 0 ? last : next;
    }
}

// Profiles whose sequence parameter set carries the extra chroma, bit depth and scaling fields.
bool highProfile(unsigned profile)
{
    switch (profile) {
    case 100:
    case 110:
    case 122:
    case 244:
    case 44:
    case 83:
    case 86:
    case 118:
    case 128:
    case 138:
    case 139:
    case 134:
    case 135:
        return true;
    default:
        return false;
    }
}

} // namespace

// The set is stored only after it has been read completely, so a damaged one leaves the earlier
// entry in place.
void FrameNumbering::readSps(const uint8_t* nal, int size)
{
    Bits b(nal + 1, size - 1, 1024);
    const unsigned profile = b.bits(8);
    b.bits(16); // constraint flags, level
    const unsigned id = b.ue();
    if (id >= m_sps.size())
        return;
    Sps sps;
    if (highProfile(profile)) {
        const unsigned chroma = b.ue();
        if (chroma == 3)
            sps.separateColourPlanes = b.bit();
        b.ue(); // luma bit depth
        b.ue(); // chroma bit depth
        b.bit();
        if (b.bit()) { // scaling matrices
            // The first six lists have 16 entries, the others 64; 4:4:4 chroma has twelve lists
            // instead of eight.
            for (int i = 0; i < (chroma == 3 ? 12 : 8) && !b.failed(); ++i)
                if (b.bit())
                    skipScalingList(b, i < 6 ? 16 : 64);
        }
    }
    sps.log2MaxFrameNum = static_cast<int>(b.ue()) + 4;
    const unsigned pocType = b.ue();
    if (pocType == 0) {
        b.ue();
    } else if (pocType == 1) {
        b.bit();
        b.se();
        b.se();
        const unsigned cycle = b.ue();
        for (unsigned i = 0; i < cycle && i < 256 && !b.failed(); ++i)
            b.se();
    }
    b.ue(); // reference frames
    sps.gapsAllowed = b.bit();
    if (b.failed() || sps.log2MaxFrameNum > 16)
        return;
    sps.known = true;
    m_sps[id] = sps;
}

// Only the id ranges are tested here, so a picture set may arrive before its sequence set; check
// tests whether that one is known.
void FrameNumbering::readPps(const uint8_t* nal, int size)
{
    Bits b(nal + 1, size - 1, 16);
    const unsigned id = b.ue();
    const unsigned sps = b.ue();
    if (!b.failed() && id < m_ppsToSps.size() && sps < m_sps.size())
        m_ppsToSps[id] = static_cast<int>(sps);
}

FrameNumbering::Verdict FrameNumbering::check(const uint8_t* data, int size, bool* key)
{
    // The NAL units of the access unit, in order.
    const uint8_t* sliceNal = nullptr;
    int sliceSize = 0;
    *key = false;
    for (int i = 0; i + 3 < size;) {
        if (!(data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1)) {
            ++i;
            continue;
        }
        const int start = i + 3;
        int end = start;
        // Stops at 00 00 01 or 00 00 00, which keeps the zero of a four-byte start code out of the
        // unit.
        while (end + 2 < size && !(data[end] == 0 && data[end + 1] == 0 && (data[end + 2] == 1 || data[end + 2] == 0)))
            ++end;
        if (end + 2 >= size)
            end = size;
        const int type = data[start] & 0x1f;
        if (type == kNalSps)
            readSps(data + start, end - start);
        else if (type == kNalPps)
            readPps(data + start, end - start);
        else if ((type == kNalSlice || type == kNalIdr) && !sliceNal) {
            sliceNal = data + start;
            sliceSize = end - start;
            *key = type == kNalIdr;
        }
        i = end;
    }
    if (!sliceNal || sliceSize < 2)
        return Verdict::Unknown;
    // Parsed after the walk, so the parameter sets of this same access unit already apply.
    Bits b(sliceNal + 1, sliceSize - 1, 64);
    b.ue(); // first macroblock
    b.ue(); // slice type
    const unsigned pps = b.ue();
    // The negative test must come before the entry is used as an index.
    if (b.failed() || pps >= m_ppsToSps.size() || m_ppsToSps[pps] < 0 || !m_sps[m_ppsToSps[pps]].known)
        return Verdict::Unknown;
    const Sps& sps = m_sps[m_ppsToSps[pps]];
    if (sps.separateColourPlanes)
        b.bits(2);
    const int frameNum = static_cast<int>(b.bits(sps.log2MaxFrameNum));
    if (b.failed())
        return Verdict::Unknown;
    const bool reference = (sliceNal[0] >> 5) & 3;
    Verdict verdict = Verdict::Ok;
    if (!*key && m_havePrevious && !sps.gapsAllowed) {
        // Frame numbers wrap: with 4 bits, 0 follows 15. After reference number 5, both 5 and 6
        // are accepted, while 8 is a gap.
        const int max = 1 << sps.log2MaxFrameNum;
        if (frameNum != m_previousRefFrameNum && frameNum != (m_previousRefFrameNum + 1) % max)
            verdict = Verdict::Gap;
    }
    // Also updated after a gap, so one loss is not reported again for the frames that follow it in
    // sequence. Non-reference pictures leave the number alone, since the next picture may repeat
    // theirs.
    if (reference || *key) {
        m_previousRefFrameNum = frameNum;
        m_havePrevious = true;
    }
    return verdict;
}

} // namespace vqplay
