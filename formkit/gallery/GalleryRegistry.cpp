/*
 * Collects the entries that static Registrar objects add during start-up; the function-local list
 * is built on first use, whichever source file initialises first, and callers get a sorted copy.
 */
#include "GalleryRegistry.h"

#include <algorithm>

namespace Gallery {

namespace {
std::vector<Entry>& Store()
{
    static std::vector<Entry> entries;
    return entries;
}
} // namespace

std::vector<Entry> Entries()
{
    std::vector<Entry> sorted = Store();
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return sorted;
}

Registrar::Registrar(const char* name, Factory make)
{
    Store().push_back(Entry{QString::fromUtf8(name), std::move(make)});
}

} // namespace Gallery
