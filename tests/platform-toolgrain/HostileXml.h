#pragma once
// Texts that cost a parser dearly: deep nesting and entity blow-up.
#include <string>

namespace HostileXml {

inline std::string Nested(int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<a>";
    for (int i = 0; i < levels; ++i)
        text += "</a>";
    return text;
}

// One entity of 20,000 characters referenced `references` times.
inline std::string Laughs(int references)
{
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE d [<!ENTITY e \"" + std::string(20000, 'x') + "\">]>\n<d>";
    for (int i = 0; i < references; ++i)
        text += "&e;";
    return text + "</d>";
}

} // namespace HostileXml
