#pragma once

// Numbers for the requests one caller sends, so that each answer finds its
// own request again and a late answer to one given up on is never taken for
// a newer one. They grow with every request; never 0, which stands for no
// request.

namespace Foundation {

class RequestNumbers {
public:
    unsigned next()
    {
        if (++m_last == 0)
            ++m_last;
        return m_last;
    }
    // The number last handed out (0 before the first).
    unsigned last() const { return m_last; }

private:
    unsigned m_last = 0;
};

} // namespace Foundation
