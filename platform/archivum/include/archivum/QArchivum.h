#pragma once

// QArchivum, the room-layout import library: reads a room layout made with
// the layout tool (a JSON file, see LAYOUT-FORMAT.md beside this library)
// into the records below. A file it cannot take is refused whole, with a
// reason naming the file and the place, and the record is left as it was.

#include <QList>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>

#define ARCHIVUM_API __attribute__((visibility("default")))

namespace QArchivum ARCHIVUM_API {

// One component of a layout page: a device control and its place on the panel.
struct ComponentConfig {
    QString strName;        // the component's name in the layout tool
    std::int32_t nType = 0; // 7 lamp, 8 background music, 9 air conditioner, 10 curtain,
                            // 11 environment monitor, 12 dimmable lamp; others are kept as they are
    std::int32_t nX = 0;    // rectangle on the panel, in pixels
    std::int32_t nY = 0;
    std::int32_t nWidth = 0;
    std::int32_t nHeight = 0;
    QString strText;        // caption
    QString strFontFamily;
    std::int32_t nFontSize = 12;
    QString strTextColor;
    QString strBackColor;
    QString strImage;
    QStringList listExtra;  // further settings of the layout tool, as texts
};

// One imported layout.
struct ConfigureInfo {
    QString strName;
    std::int32_t nKind = 0; // 0 made for the desktop client, 1 made for a tablet
    QString strVersion;
    QString strDescription;
    std::int32_t nWidth = 1920; // screen the layout was made for
    std::int32_t nHeight = 1080;
    ComponentConfig stBackground;            // the page background as the tool keeps it
    QList<ComponentConfig> listComponents;   // every component of every page, in file order
    QList<QList<ComponentConfig>> listPages; // the components of each page
    QImage imgPreview;                       // not carried by the JSON format: stays null
};

// Limits of what a layout may hold.
constexpr int kMaxFileBytes = 4 * 1024 * 1024;
constexpr int kMaxPages = 64;
constexpr int kMaxComponentsPerPage = 1024;
constexpr int kMaxCoordinate = 16384; // rectangles lie within 0..16384 on both axes

// Reads the layout file at `path` into `info`. False when the file cannot be
// read or is not a layout this library takes; getLastError then tells why and
// `info` is unchanged. `reserved` is not used (callers pass an empty text).
ARCHIVUM_API bool ImportConfigure(const QString& path, ConfigureInfo& info, const QString& reserved = QString());

// The same for a layout already in memory; `fileName` names it in reasons.
ARCHIVUM_API bool ParseConfigure(const QByteArray& json, const QString& fileName, ConfigureInfo& info);

// Why this thread's last import failed, translated; empty after a success.
ARCHIVUM_API QString getLastError();

// Whether this thread's last import failed before it had the file's bytes
// (no file there, not a regular file, an input error): the file may read
// again later, as a drive that is not mounted yet. False after a success or
// when the bytes were read and refused.
ARCHIVUM_API bool lastImportReadNothing();

} // namespace QArchivum
