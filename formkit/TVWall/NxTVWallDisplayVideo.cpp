#include <formkit/TVWall/NxTVWallDisplayVideo.h>

#include <formkit/TVWall/NxVideoRefreshRegistry.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QVariant>

namespace NXGUI {

NxTVWallDisplayVideo::NxTVWallDisplayVideo(QWidget* parent) : QWidget(parent)
{
    // A window of its own for the decoder. Qt makes the widgets beside it
    // native too (and with them the ancestors), so that what stands above the
    // video stays above it. The decoder draws with plain X requests: none of
    // these windows is readied for GL, which costs a visual search on the
    // display for each. Qt reads the choice when it makes a widget's window
    // object, which this call does for all of them.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    const bool forcedRaster = QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets);
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, true);
    setAttribute(Qt::WA_NativeWindow);
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, forcedRaster);
    setAttribute(Qt::WA_NoSystemBackground);
    setProperty("refresh-callback", QVariant::fromValue<quint64>(0));
    setProperty("refresh-callback-param", QString());
}

void NxTVWallDisplayVideo::SetText(const QString& text)
{
    m_strText = text;
}

void NxTVWallDisplayVideo::SetUpdateEnable(bool enable)
{
    setAttribute(Qt::WA_PaintOnScreen, !enable);
    setUpdatesEnabled(enable);
}

QPaintEngine* NxTVWallDisplayVideo::paintEngine() const
{
    // Asked only while painting on screen: no engine, so Qt neither paints nor
    // flushes here. Otherwise painting goes through the window's buffer.
    return nullptr;
}

void NxTVWallDisplayVideo::Refresh()
{
    const quint64 token = property("refresh-callback").toULongLong();
    const QString param = property("refresh-callback-param").toString();
    if (token == 0 || param.isEmpty())
        return;
    if (NxVideoRefreshCallback callback = FindVideoRefreshCallback(token)) {
        const QByteArray text = param.toLocal8Bit();
        callback(text.constData());
    }
}

void NxTVWallDisplayVideo::enterEvent(QEvent* event)
{
    // The window's resize cursors must not stay over the video.
    setCursor(Qt::ArrowCursor);
    QWidget::enterEvent(event);
}

void NxTVWallDisplayVideo::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (testAttribute(Qt::WA_PaintOnScreen))
        return;
    const QString state = property("state").toString();
    QString text;
    if (state == QLatin1String("request"))
        text = tr("Requesting stream...");
    else if (state == QLatin1String("timeout"))
        text = tr("Timeout");
    else if (state == QLatin1String("offline"))
        text = tr("Camera offline");
    else if (state == QLatin1String("unknown"))
        text = tr("No such camera");
    const int pointSize = height() / 12;
    if (text.isEmpty() || pointSize <= 0)
        return;
    QPainter painter(this);
    QFont font = painter.font();
    font.setPointSize(pointSize);
    painter.setFont(font);
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignCenter, shown);
}

} // namespace NXGUI
