/*
 * Scans raw JSON once, before parsing, for an overlong text and reports where its opening quote
 * stands.
 */
#include "JsonTexts.h"

namespace velmora {
namespace sim {

QString overlongJsonText(const QByteArray& json)
{
    const char* const text = json.constData();
    const int size = json.size();
    for (int i = 0; i < size; ++i) {
        if (text[i] != '"')
            continue;
        // The inner loop ends on the closing quote, so a quote the outer loop meets opens a text.
        const int start = i++;
        for (; i < size && text[i] != '"'; ++i) {
            if (text[i] == '\\')
                ++i; // the escaped character cannot end the text
            if (i - start - 1 > kMaxJsonTextBytes)
                return QString("a text longer than %1 bytes at byte %2").arg(kMaxJsonTextBytes).arg(start);
        }
    }
    return QString();
}

} // namespace sim
} // namespace velmora
