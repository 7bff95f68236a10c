#pragma once

// Registry of the gallery's pictures. Each entry builds one widget (inside the
// given host, or a window of its own which is then captured alone).
//
//   FORMKIT_GALLERY_ENTRY("NxCheckBox", [](QWidget* host) { return new NXGUI::NxCheckBox("On", host); });
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace Gallery {

using Factory = std::function<QWidget*(QWidget* host)>;

struct Entry {
    QString name;
    Factory make;
};

// Entries sorted by name.
std::vector<Entry> Entries();

struct Registrar {
    Registrar(const char* name, Factory make);
};

} // namespace Gallery

#define FORMKIT_GALLERY_CONCAT2(a, b) a##b
#define FORMKIT_GALLERY_CONCAT(a, b)  FORMKIT_GALLERY_CONCAT2(a, b)
#define FORMKIT_GALLERY_ENTRY(name, ...) \
    static const Gallery::Registrar FORMKIT_GALLERY_CONCAT(galleryEntry_, __COUNTER__)(name, __VA_ARGS__)
