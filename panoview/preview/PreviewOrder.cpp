/*
 * Finds the place by one forward scan of an already ordered list, stopping at the first entry that
 * belongs behind the new one.
 */
#include "PreviewOrder.h"

#include <cstring>

namespace {

int Rank(const PreviewChannel_t& record)
{
    if (record.isOtherDevice)
        return 2;
    return record.isPreferred ? 0 : 1;
}

} // namespace

void InsertPreviewChannel(std::vector<PreviewChannel_t>& list, const PreviewChannel_t& record)
{
    const int rank = Rank(record);
    const QByteArray name = record.deviceName.toLocal8Bit();
    auto it = list.begin();
    for (; it != list.end(); ++it) {
        const int other = Rank(*it);
        if (other > rank)
            break;
        // Equal names do not stop the scan, so a second "B" lands after the first; rank 0 ignores
        // names.
        if (other == rank && rank != 0 &&
            std::strcmp(it->deviceName.toLocal8Bit().constData(), name.constData()) > 0)
            break;
    }
    list.insert(it, record);
}
