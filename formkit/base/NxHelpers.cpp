/*
 * Gathers mostly independent helpers for text, waiting, window lookup, placement, INI values and
 * border drawing. Placement is the part that works together: the current NxScreenProvider supplies
 * the areas, KeepPointOnAreas keeps or clamps a point, and both AvailableAreaOf and
 * NxPoint::GetDesktopAvailablePoint build on it. The installed provider is the one piece of state
 * kept between calls. The INI pair opens a short-lived QSettings on a file under NxDir's current
 * path.
 */
#include "NxHelpers.h"

#include "NxSetting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QTextCodec>
#include <QThread>
#include <QWidget>

#include <limits>

namespace NXGUI {

QString ConvertToUnicode(const char* text, const char* codecName)
{
    QTextCodec* codec = codecName ? QTextCodec::codecForName(codecName) : nullptr;
    if (!codec)
        return QString::fromUtf8(text);
    return codec->toUnicode(text);
}

QByteArray ConvertFromUnicode(const QString& text, const char* codecName)
{
    QTextCodec* codec = codecName ? QTextCodec::codecForName(codecName) : nullptr;
    // Decoding falls back to UTF-8 instead, so with an unknown name non-ASCII text survives a
    // round trip only where the local code page is UTF-8.
    if (!codec)
        return text.toLocal8Bit();
    return codec->fromUnicode(text);
}

void qSleep(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

void qWait(int ms)
{
    QElapsedTimer clock;
    clock.start();
    // Event handlers run inside this call, so the caller's objects may have changed or gone when
    // it returns.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, qMax(ms, 0));
        // Without this pause the loop would spin at full load whenever no events are pending.
        qSleep(10);
    } while (clock.elapsed() < ms);
}

QString GetLocalIP(QAbstractSocket::NetworkLayerProtocol protocol)
{
    const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
    for (const QHostAddress& address : addresses) {
        if (address.protocol() == protocol)
            return address.toString();
    }
    return QString();
}

QWidget* GetTopWindow(QWidget* widget, const char* className)
{
    // A window that inherits className is passed over and the climb goes on through its parent.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->isWindow() && (!className || !w->inherits(className)))
            return w;
    }
    return nullptr;
}

QString ElideKeepingEnd(const QFontMetrics& fm, const QString& text, int keptEnd, int maxWidth)
{
    if (fm.horizontalAdvance(text) <= maxWidth)
        return text;
    // Keeps the length of the front part below from going negative, which QString::left would take
    // as the whole text.
    keptEnd = qBound(0, keptEnd, text.size());
    const QString end = text.right(keptEnd);
    const int endWidth = fm.horizontalAdvance(end);
    if (endWidth + fm.horizontalAdvance(QChar(0x2026)) > maxWidth)
        return fm.elidedText(text, Qt::ElideLeft, maxWidth);
    // The check above leaves the front at least an ellipsis's width. With maxWidth 100 and an end
    // 40 wide, the front is elided to 60.
    return fm.elidedText(text.left(text.size() - keptEnd), Qt::ElideRight, maxWidth - endWidth) + end;
}

QString ConvertWarpText(const QFontMetrics& fm, const QString& text, int maxWidth)
{
    if (fm.horizontalAdvance(text) <= maxWidth)
        return text;
    QString result;
    QString line;
    bool inWord = false;
    // Index of the latest space that follows letters, or -1. A digit or a Chinese character clears
    // it, and while it is -1 the line breaks right after the character that reaches the width.
    int breakAt = -1;
    const int last = text.size() - 1;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')) {
            inWord = true;
        } else if (u == ' ' && inWord) {
            breakAt = i;
        } else {
            inWord = false;
            breakAt = -1;
        }
        line.append(c);
        if (fm.horizontalAdvance(line) >= maxWidth) {
            if (breakAt >= 0) {
                // Takes back the space and all after it, then resumes just behind the space. If
                // "hello world" reaches the width at i = 8 with breakAt = 5, four characters go,
                // "hello" stays and the next line starts at the w.
                line.chop(i - breakAt + 1);
                i = breakAt;
            }
            result += line;
            if (i != last)
                result += '\n';
            line.clear();
            inWord = false;
            breakAt = -1;
        }
    }
    result += line;
    return result.trimmed();
}

QIcon NxIconProvider::GetIcon(const QString& path)
{
    QFileIconProvider provider;
    return provider.icon(QFileInfo(path));
}

namespace {

class QtScreens : public NxScreenProvider {
public:
    QList<QRect> AvailableGeometries() const override
    {
        QList<QRect> areas;
        for (QScreen* screen : QGuiApplication::screens())
            areas.append(screen->availableGeometry());
        return areas;
    }
};

const NxScreenProvider* g_screens = nullptr;

// Gives 0 for a point inside. Comparing squares needs no root, and 64 bits keep the squares of
// far-apart coordinates from overflowing.
qint64 SquaredDistance(const QPoint& p, const QRect& r)
{
    const qint64 dx = p.x() < r.left() ? r.left() - p.x() : (p.x() > r.right() ? p.x() - r.right() : 0);
    const qint64 dy = p.y() < r.top() ? r.top() - p.y() : (p.y() > r.bottom() ? p.y() - r.bottom() : 0);
    return dx * dx + dy * dy;
}

} // namespace

NxScreenProvider::~NxScreenProvider() = default;

const NxScreenProvider* NxScreenProvider::Current()
{
    static const QtScreens qtScreens;
    // An installed provider is only pointed at, so it must stay alive until another one or null is
    // set.
    return g_screens ? g_screens : &qtScreens;
}

void NxScreenProvider::SetCurrent(const NxScreenProvider* provider)
{
    g_screens = provider;
}

QPoint KeepPointOnAreas(const QPoint& point, const QList<QRect>& areas)
{
    if (areas.isEmpty())
        return point;
    for (const QRect& area : areas) {
        if (area.contains(point))
            return point;
    }
    const QRect* nearest = nullptr;
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QRect& area : areas) {
        if (area.isEmpty())
            continue;
        const qint64 d = SquaredDistance(point, area);
        // Strictly less, so of two equally near areas the first in the list wins.
        if (d < best) {
            best = d;
            nearest = &area;
        }
    }
    if (!nearest)
        return point;
    // QRect's right and bottom are the last pixels inside: on a 1920 by 1080 area at the origin,
    // (2000, 500) becomes (1919, 500).
    return QPoint(qMin(qMax(nearest->x(), point.x()), nearest->right()),
                  qMin(qMax(nearest->y(), point.y()), nearest->bottom()));
}

QRect AvailableAreaOf(const QWidget* widget)
{
    const QList<QRect> areas = NxScreenProvider::Current()->AvailableGeometries();
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    const QPoint onArea = KeepPointOnAreas(centre, areas);
    for (const QRect& area : areas) {
        if (area.contains(onArea))
            return area;
    }
    return QRect();
}

QPoint NxPoint::GetDesktopAvailablePoint(const QPoint& point)
{
    return KeepPointOnAreas(point, NxScreenProvider::Current()->AvailableGeometries());
}

QVariant ReadIniValue(const QString& group, const QString& key, const QString& fileName)
{
    QSettings settings(NxDir::GetCurrentPath() + "/" + fileName, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    QVariant v = settings.value(QString("%1/%2").arg(group, key));
    // Qt's INI reader splits an unquoted value at its commas into a list; joining makes it one
    // string again.
    if (v.type() == QVariant::StringList)
        v = QVariant(v.toStringList().join(","));
    return v;
}

bool WriteIniValue(const QString& group, const QString& key, QVariant value, const QString& fileName)
{
    QSettings settings(NxDir::GetCurrentPath() + "/" + fileName, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    // An invalid value removes the key.
    return SaveSettingsValue(settings, QString("%1/%2").arg(group, key), value);
}

bool DrawBorderPixmap(QPixmap* target, const QRect& targetRect, const QMargins& targetMargins, const QPixmap& source,
                      const QRect& sourceRect, const QMargins& sourceMargins)
{
    if (!target || target->isNull()) {
        qWarning("DrawBorderPixmap: Painter not active");
        return false;
    }
    target->fill(Qt::transparent);
    QPainter painter(target);
    if (!painter.isActive()) {
        qWarning("DrawBorderPixmap: Painter not active");
        return false;
    }
    const int sL = sourceMargins.left(), sT = sourceMargins.top();
    const int sR = sourceMargins.right(), sB = sourceMargins.bottom();
    const int tL = targetMargins.left(), tT = targetMargins.top();
    const int tR = targetMargins.right(), tB = targetMargins.bottom();
    const int sx = sourceRect.width() - sR, sy = sourceRect.height() - sB;
    const int tx = targetRect.width() - tR, ty = targetRect.height() - tB;
    struct Piece {
        int x, y, w, h, tx, ty, tw, th;
    };
    // Corners first, then top and bottom edges, left and right edges, and the centre. With 10
    // pixel margins, a source 30 wide and a target 100 wide, the middle 10 columns are stretched
    // to 80.
    const Piece pieces[] = {
        {0, 0, sL, sT, 0, 0, tL, tT},
        {sx, 0, sR, sT, tx, 0, tR, tT},
        {0, sy, sL, sB, 0, ty, tL, tB},
        {sx, sy, sR, sB, tx, ty, tR, tB},
        {sL, 0, sx - sL, sT, tL, 0, tx - tL, tT},
        {sL, sy, sx - sL, sB, tL, ty, tx - tL, tB},
        {0, sT, sL, sy - sT, 0, tT, tL, ty - tT},
        {sx, sT, sR, sy - sT, tx, tT, tR, ty - tT},
        {sL, sT, sx - sL, sy - sT, tL, tT, tx - tL, ty - tT},
    };
    for (const Piece& p : pieces)
        painter.drawPixmap(p.tx, p.ty, p.tw, p.th, source.copy(p.x, p.y, p.w, p.h));
    painter.end();
    return true;
}

int GetBorderRegion(QRectF rect, QPointF point, QMarginsF borders)
{
    if (!rect.contains(point))
        return 0;
    const qreal x = rect.x(), y = rect.y();
    const qreal right = rect.x() + rect.width(), bottom = rect.y() + rect.height();
    const qreal l = borders.left(), t = borders.top(), r = borders.right(), b = borders.bottom();
    // The order fixes the result, since the index plus one is the region number. QRectF counts its
    // edges as inside, so a point on a shared edge gets the lower number: with borders of 5 on a
    // 100 by 100 rect at the origin, (2, 5) lies in both left and top-left and gives 1. A border
    // of zero width holds no point.
    const QRectF regions[] = {
        QRectF(QPointF(x, y + t), QPointF(x + l, bottom - b)),
        QRectF(QPointF(x, y), QPointF(x + l, y + t)),
        QRectF(QPointF(x + l, y), QPointF(right - r, y + t)),
        QRectF(QPointF(right - r, y), QPointF(right, y + t)),
        QRectF(QPointF(right - r, y + t), QPointF(right, bottom - b)),
        QRectF(QPointF(right - r, bottom - b), QPointF(right, bottom)),
        QRectF(QPointF(x + l, bottom - b), QPointF(right - r, bottom)),
        QRectF(QPointF(x, bottom - b), QPointF(x + l, bottom)),
    };
    for (int i = 0; i < 8; ++i) {
        if (regions[i].contains(point))
            return i + 1;
    }
    return 9;
}

} // namespace NXGUI
