/*
 * Answers which on-screen text and background image abilities a decoder model has, and cuts UTF-8
 * texts at their first invalid byte. A table built once holds a default record and a list of model
 * records derived from it; the lookup walks the list and falls back to the default. The text cut
 * steps through the string character by character with a validating length function.
 */
#include "DecoderAbilityTable.h"

#include <vector>

namespace Nodolink {
namespace {

using DeviceMgr::tagDecoderAbility;

tagDecoderAbility MakeDefault()
{
    tagDecoderAbility a;
    a.model = "DEFAULT";
    a.supportTimeOSD = true;
    a.supportScrollOSD = true;
    a.supportScrollRight = true;
    a.supportScrollLeft = true;
    a.supportScrollDown = true;
    a.supportScrollUp = true;
    a.fontTypes = {"simSun", "simHei"};
    a.maxOSDAlpha = 1;
    a.abilityValue2 = 0;
    a.defaultOSDAlpha = 100;
    a.deviceMaxOSD = 8;
    a.deviceMaxTimeOSD = 1;
    a.deviceMaxScrollOSD = 1;
    a.imageFileFilter = "Images (*.jpg *.jpeg *.bmp *.JPG *.JPEG *.BMP)";
    a.imageExtensions = "jpg bmp";
    a.bgListFolder = "background";
    a.bgUploadNamePrefix = "";
    a.bgUploadFolder = "/";
    a.bgDeleteNamePrefix = "background/";
    a.maxBgImageCount = 64;
    a.abilityValue4 = 0;
    return a;
}

// Starts from a copy of the default, so a field not set here, such as supportScrollLeft, keeps the
// default value.
tagDecoderAbility MakeQuillon(const tagDecoderAbility& def)
{
    tagDecoderAbility a = def;
    a.model = "QUILLON";
    a.supportTimeOSD = false;
    a.supportScrollDown = false;
    a.supportScrollUp = false;
    a.fontTypes = {"simsun", "FZHTJW", "FZKTJW"};
    a.maxOSDAlpha = 128;
    a.abilityValue2 = 128;
    a.defaultOSDAlpha = 0;
    a.deviceMaxOSD = 6;
    a.deviceMaxTimeOSD = 6;
    a.deviceMaxScrollOSD = 6;
    a.imageFileFilter = "Images (*.jpg *.jpeg *.JPG *.JPEG)";
    a.imageExtensions = "jpg";
    a.bgListFolder = "background/";
    a.bgUploadNamePrefix = "background/";
    a.bgUploadFolder = "background/";
    // bgDeleteNamePrefix stays as in DEFAULT
    a.maxBgImageCount = 10;
    a.abilityValue4 = 1;
    return a;
}

struct AbilityTable {
    tagDecoderAbility def;
    std::vector<tagDecoderAbility> models;

    // def is declared before models and is therefore initialised first; the body needs it
    // complete, as the model records start as copies of it.
    AbilityTable() : def(MakeDefault())
    {
        models.push_back(MakeQuillon(def));
        for (const char* model : {"MARLET", "FENWICK-A", "FENWICK-B", "FENWICK-C"}) {
            tagDecoderAbility a = def;
            a.model = model;
            a.supportScrollOSD = false;
            models.push_back(a);
        }
    }
};

const AbilityTable& Table()
{
    static const AbilityTable table;
    return table;
}

// Built when the library loads, before any module code runs.
const AbilityTable& g_abilityTableAtLoad = Table();

// Length of the valid UTF-8 character starting at s[i], 0 when invalid.
size_t Utf8CharLength(const std::string& s, size_t i)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = 0;
    unsigned int cp = 0;
    if (c < 0x80) {
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // A character cut off by the end of the string is invalid; this test also keeps s[i + k] below
    // within the string.
    if (i + len > s.size())
        return 0;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Smallest code point that needs each length, indexed by len. The bytes C0 80 give len 2 and
    // cp 0, which is below 0x80, so this overlong form is refused, as are surrogates and values
    // above 0x10FFFF.
    static const unsigned int minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

} // namespace

DeviceMgr::tagDecoderAbility LookupDecoderAbility(const std::string& model)
{
    (void)g_abilityTableAtLoad;
    const AbilityTable& table = Table();
    for (const tagDecoderAbility& a : table.models) {
        if (a.model == model)
            return a;
    }
    return table.def;
}

std::string Utf8ToLocal(const std::string& utf8)
{
    size_t i = 0;
    // An embedded NUL ends the text too, although it is valid UTF-8: "ab", NUL, "c" gives "ab".
    while (i < utf8.size() && utf8[i] != '\0') {
        const size_t len = Utf8CharLength(utf8, i);
        if (len == 0)
            break;
        i += len;
    }
    return utf8.substr(0, i);
}

} // namespace Nodolink
