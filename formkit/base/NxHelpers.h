#pragma once

// Small helpers shared by the kit's controls: text and code pages, waiting,
// window lookup, word wrapping, desktop placement, kit INI files, nine-patch
// drawing and border hit tests.
#include <formkit/FormkitExport.h>

#include <QAbstractSocket>
#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariant>

class QFontMetrics;
class QPixmap;
class QWidget;

namespace NXGUI {

// Decodes with the named codec; unknown names decode as UTF-8.
FORMKIT_EXPORT QString ConvertToUnicode(const char* text, const char* codecName);
// Encodes with the named codec; unknown names encode in the local 8-bit code page.
FORMKIT_EXPORT QByteArray ConvertFromUnicode(const QString& text, const char* codecName);

// Blocks the calling thread; no event processing.
FORMKIT_EXPORT void qSleep(int ms);
// Waits about ms milliseconds while processing events (at least one pass).
FORMKIT_EXPORT void qWait(int ms);

// First address of that protocol among all interfaces, loop-back included; empty if none.
FORMKIT_EXPORT QString GetLocalIP(QAbstractSocket::NetworkLayerProtocol protocol);

// First window from widget upwards that does not inherit className (when given).
FORMKIT_EXPORT QWidget* GetTopWindow(QWidget* widget, const char* className = nullptr);

// Breaks a text into lines of about maxWidth pixels, keeping Latin words together.
FORMKIT_EXPORT QString ConvertWarpText(const QFontMetrics& fm, const QString& text, int maxWidth);

// The text cut to maxWidth pixels so that its last keptEnd characters (the part
// that tells it from its neighbours, such as a channel after a device name)
// stay whole: what comes before them is elided at its end. When the end alone
// does not fit, the whole text is elided at its start. A text that fits is
// returned as it is.
FORMKIT_EXPORT QString ElideKeepingEnd(const QFontMetrics& fm, const QString& text, int keptEnd, int maxWidth);

class FORMKIT_EXPORT NxIconProvider {
public:
    static QIcon GetIcon(const QString& path);
};

// Where the available desktop areas come from. The default asks Qt's screens;
// tests install their own to place points on any arrangement of screens.
class FORMKIT_EXPORT NxScreenProvider {
public:
    virtual ~NxScreenProvider();
    virtual QList<QRect> AvailableGeometries() const = 0;

    static const NxScreenProvider* Current();
    // Null restores the default; the caller keeps ownership.
    static void SetCurrent(const NxScreenProvider* provider);
};

// A point on one of the areas: unchanged when some area holds it, otherwise
// clamped into the nearest area. No areas: unchanged.
FORMKIT_EXPORT QPoint KeepPointOnAreas(const QPoint& point, const QList<QRect>& areas);

// The available area of the screen a widget is on: the area holding the widget's
// centre, else the nearest one. Null when there is no screen.
FORMKIT_EXPORT QRect AvailableAreaOf(const QWidget* widget);

class FORMKIT_EXPORT NxPoint : public QPoint {
public:
    NxPoint() = default;
    NxPoint(int x, int y) : QPoint(x, y) {}
    NxPoint& operator=(const QPoint& other)
    {
        setX(other.x());
        setY(other.y());
        return *this;
    }
    NxPoint(const NxPoint&) = default;
    NxPoint& operator=(const NxPoint&) = default;

    // Keeps a dragged window's point on the available desktop.
    static QPoint GetDesktopAvailablePoint(const QPoint& point);
};

// Kit-internal (exported so tests can reach them).

// One value of "<current path>/<fileName>" (UTF-8 INI); invalid when absent.
FORMKIT_EXPORT QVariant ReadIniValue(const QString& group, const QString& key, const QString& fileName);
// Stores the value in the file at once through the checked write
// (SaveSettingsValue); false when it was not saved.
FORMKIT_EXPORT bool WriteIniValue(const QString& group, const QString& key, QVariant value, const QString& fileName);

// Nine-patch copy of source into target; false when target cannot be painted on.
FORMKIT_EXPORT bool DrawBorderPixmap(QPixmap* target, const QRect& targetRect, const QMargins& targetMargins,
                                     const QPixmap& source, const QRect& sourceRect, const QMargins& sourceMargins);

// 0 outside, 1 left, 2 top-left, 3 top, 4 top-right, 5 right, 6 bottom-right,
// 7 bottom, 8 bottom-left, 9 inner area.
FORMKIT_EXPORT int GetBorderRegion(QRectF rect, QPointF point, QMarginsF borders);

} // namespace NXGUI
