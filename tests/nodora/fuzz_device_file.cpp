// Any bytes as the organisation device file, as a start reads it: what the
// bounded reader takes is cut into the pieces a save writes back, each
// record's id is set as the start sets it, and what is written must read
// again with the same records.
#include "DeviceFileImage.h"

#include <toolgrain/BoundedXmlQt.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QDomDocument doc;
    std::vector<UTIL::XmlSpan> spans;
    if (!UTIL::ParseBoundedXml(bytes, "fuzz", &doc, UTIL::XmlLimits(), &spans).ok())
        return 0;
    DeviceFileImage image = DeviceFileImage::FromFile(bytes, spans, doc);
    qint64 id = 1;
    for (DeviceFileImage::Record& record : image.records)
        SetRecordId(record, id++);
    if (!image.records.empty())
        image.Remove(0);
    QDomDocument again;
    std::vector<UTIL::XmlSpan> written;
    if (!UTIL::ParseBoundedXml(image.Write(), "written", &again, UTIL::XmlLimits(), &written).ok() ||
        written.size() != image.records.size())
        __builtin_trap();
    return 0;
}
