/*
 * Loads skin pictures through one cache shared by all callers, keyed by full path and size. The
 * larger loaders build their sets from SkinPicture, so the same picture at the same size is read
 * from disk once until ClearSkinPictures empties the cache. Pictures handed out earlier are not
 * affected by that and have to be fetched again after a skin change.
 */
#include "DevicePictures.h"

#include <QHash>

QString g_strSkinFolder;

namespace {

struct CacheKey {
    QString path;
    int size;
    bool operator==(const CacheKey& other) const { return size == other.size && path == other.path; }
};

uint qHash(const CacheKey& key)
{
    return ::qHash(key.path) ^ static_cast<uint>(key.size);
}

QHash<CacheKey, QPixmap>& Cache()
{
    static QHash<CacheKey, QPixmap> cache;
    return cache;
}

} // namespace

QPixmap SkinPicture(const QString& name, int size)
{
    // The folder is part of the key, so pictures of two skins never mix, even without clearing.
    const CacheKey key{g_strSkinFolder + name, size};
    auto it = Cache().constFind(key);
    if (it != Cache().constEnd())
        return it.value();
    QPixmap pixmap(key.path);
    // This cuts and does not scale: size 16 keeps the top-left 16 x 16 pixels.
    if (size > 0 && !pixmap.isNull())
        pixmap = pixmap.copy(0, 0, size, size);
    // A missing file is cached as an empty pixmap too, so it is not tried again before the cache
    // is cleared.
    Cache().insert(key, pixmap);
    return pixmap;
}

NXGUI::ItemPixmapValue SkinPictureStates(const QString& stem, int size)
{
    NXGUI::ItemPixmapValue value;
    value.insert(NXGUI::ItemPixmapValue::PixmapNormal, SkinPicture("/DeviceManage/" + stem + "_normal.png", size));
    value.insert(NXGUI::ItemPixmapValue::PixmapHover, SkinPicture("/DeviceManage/" + stem + "_hover.png", size));
    value.insert(NXGUI::ItemPixmapValue::PixmapPressed, SkinPicture("/DeviceManage/" + stem + "_select.png", size));
    return value;
}

DeviceRowPictures LoadDeviceRowPictures(int size)
{
    DeviceRowPictures pictures;
    pictures.online = QIcon(SkinPicture("/DeviceManage/on_normal.png", size));
    pictures.offline = QIcon(SkinPicture("/DeviceManage/off_normal.png", size));
    pictures.edit = QVariant::fromValue(SkinPictureStates("edit", size));
    pictures.message = QVariant::fromValue(SkinPictureStates("message", size));
    pictures.login = QVariant::fromValue(SkinPictureStates("login", size));
    pictures.logout = QVariant::fromValue(SkinPictureStates("logout", size));
    pictures.remove = QVariant::fromValue(SkinPictureStates("delete", size));
    return pictures;
}

void ClearSkinPictures()
{
    Cache().clear();
}
