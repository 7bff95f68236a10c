#pragma once
// Just enough of H.264's parameter sets and slice headers to see whether a
// stream lost a frame: a reference picture's frame_num must follow the
// previous one. A decoder given a stream with a frame cut out decodes the
// following frames against the wrong picture without complaint, so the port
// checks the numbering itself and skips to the next key frame.

#include <array>
#include <cstdint>

namespace vqplay {

class FrameNumbering {
public:
    enum class Verdict {
        Ok,      // follows on (or starts a new sequence at a key frame)
        Gap,     // a frame is missing before this one
        Unknown, // its parameter sets were never seen
    };

    // Looks at one access unit (Annex B). key: it holds an IDR slice.
    Verdict check(const uint8_t* data, int size, bool* key);
    // The stream resumes at a key frame; forget the numbering.
    void reset() { m_havePrevious = false; }

private:
    struct Sps {
        bool known = false;
        int log2MaxFrameNum = 4;
        bool gapsAllowed = false;
        bool separateColourPlanes = false;
    };
    void readSps(const uint8_t* nal, int size);
    void readPps(const uint8_t* nal, int size);

    std::array<Sps, 32> m_sps;
    std::array<int, 256> m_ppsToSps = make();
    bool m_havePrevious = false;
    int m_previousRefFrameNum = 0;

    static std::array<int, 256> make()
    {
        std::array<int, 256> a{};
        a.fill(-1);
        return a;
    }
};

} // namespace vqplay
