// Any bytes from a controller, cut anywhere: through the assembler, the
// message splitter and every reader of answers and notifications. The first
// byte chooses where the stream is cut into reads.

#include <AmbixXml.h>
#include <MessageAssembler.h>
#include <WireMessage.h>

#include <tinyxml2.h>
#include <toolgrain/BoundedXmlTiny.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

void ReadBody(const std::string& body)
{
    tinyxml2::XMLDocument doc;
    if (!UTIL::ParseBoundedXml(body.data(), body.size(), "frame", &doc).ok())
        return;
    int result = 0;
    Climolink::ReadResult(doc, &result);
    Climolink::AmbixAnyRecord record;
    for (const tinyxml2::XMLElement* device = doc.RootElement()->FirstChildElement(); device;
         device = device->NextSiblingElement())
        for (int code = 0; code < 6; ++code) {
            std::memset(&record, 0, sizeof record);
            Climolink::ReadDeviceState(device, code, reinterpret_cast<tagAmbixBaseControl*>(&record), true);
        }
    auto scenes = std::make_unique<tagAmbixSceneMode>();
    std::memset(scenes.get(), 0, sizeof *scenes);
    Climolink::ReadScenes(doc.RootElement(), scenes.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = 1 + data[0];
    Climolink::MessageAssembler assembler(4096); // small, so the oversize path is reached
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    for (std::size_t at = 0; at < size - 1; at += piece) {
        const std::size_t length = std::min(piece, size - 1 - at);
        for (const std::string& message : assembler.Feed(bytes + at, length)) {
            const Climolink::WireMessage parsed = Climolink::ParseWireMessage(message);
            if (parsed.kind != Climolink::WireMessage::Kind::Invalid)
                ReadBody(parsed.body);
        }
    }
    return 0;
}
