/*
 * Splits received chunks at NUL bytes, carrying the unfinished tail and the skip state between
 * calls, so chunks must arrive in stream order, one call at a time.
 */
#include "MessageAssembler.h"

#include "AmbixLog.h"

#include <cstring>

namespace Climolink {

std::vector<std::string> MessageAssembler::Feed(const char* data, std::size_t length)
{
    std::vector<std::string> messages;
    const char* p = data;
    const char* end = data + length;
    while (p < end) {
        const char* nul = static_cast<const char*>(std::memchr(p, '\0', static_cast<std::size_t>(end - p)));
        const char* stop = nul ? nul : end;
        if (!m_skipping) {
            m_partial.append(p, static_cast<std::size_t>(stop - p));
            // Applies even when the NUL is already here: with limit 4, "abcde" and its NUL are
            // dropped, and skipping ends at that same NUL.
            if (m_partial.size() > m_limit) {
                AMBIX_WARN("缓冲区已满: a message of more than %zu bytes without its end is dropped\n", m_limit);
                m_partial.clear();
                m_skipping = true;
            }
        }
        if (!nul)
            break;
        if (m_skipping)
            m_skipping = false;
        else if (!m_partial.empty())
            messages.push_back(std::move(m_partial));
        // A moved-from string's content is unspecified, so empty it before the next append.
        m_partial.clear();
        p = nul + 1;
    }
    return messages;
}

} // namespace Climolink
