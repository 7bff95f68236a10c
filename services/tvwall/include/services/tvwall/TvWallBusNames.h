#pragma once

// The bus names of the TV-wall service, written once: the module registers
// its methods under them and the proxy calls them.

namespace Panolink {
namespace BusName {

constexpr const char* kComponent = "Panolink";

constexpr const char* kInit = "init";
constexpr const char* kUnInit = "unInit";
constexpr const char* kGetFuncMdl = "getFuncMdl";

} // namespace BusName
} // namespace Panolink
