#pragma once

#include <services/devicemgr/DecoderAbility.h>

#include <string>

namespace Nodolink {

// The ability record of a decoder model: the first record whose model text
// equals it exactly (case-sensitive), else the DEFAULT record.
DeviceMgr::tagDecoderAbility LookupDecoderAbility(const std::string& model);

// A UTF-8 text of the platform SDK in the local 8-bit code page. The local
// code page is UTF-8 here, so the text is kept up to its first byte that
// does not start or continue a valid UTF-8 character.
std::string Utf8ToLocal(const std::string& utf8);

} // namespace Nodolink
