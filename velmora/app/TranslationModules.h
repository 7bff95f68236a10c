#pragma once
// The translation modules, in the order their translators are installed: a later one
// is searched first ("chronica" wins over "qt" for a text both translate).
constexpr const char* kTranslationModules[] = {"qt",      "nxgui",   "portalon", "nodora",    "panoview",
                                               "velmora", "formkit", "climora",  "qarchivum", "chronica"};
