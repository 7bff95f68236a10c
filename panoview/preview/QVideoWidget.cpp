/*
 * Draws a preview tile and turns mouse input on it into signals. The video area paints itself
 * through Qt until GetVideoWindowId first asks for its handle; from then on Qt's painting there is
 * off for good. The title is kept whole in m_strTitle, and only a cut copy reaches the label. That
 * cut is made again whenever the text, the tile size, the label size or the label font changes,
 * since each of them alters what fits.
 */
#include "QVideoWidget.h"

#include <formkit/base/NxHelpers.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {

// The area a decoder draws into: once its window handle is out, Qt leaves it.
class PreviewVideoArea : public QWidget {
public:
    explicit PreviewVideoArea(QWidget* parent) : QWidget(parent) {}

    // The attributes must be set before winId(), because that call creates the native window.
    // WA_DontCreateNativeAncestors comes before WA_NativeWindow, or the parents would be made
    // native as well. Later calls skip the set-up and return the handle alone.
    WId TakeWindow()
    {
        if (!m_bNative) {
            setAttribute(Qt::WA_DontCreateNativeAncestors);
            setAttribute(Qt::WA_NativeWindow);
            setAttribute(Qt::WA_NoSystemBackground);
            setAttribute(Qt::WA_PaintOnScreen);
            setUpdatesEnabled(false);
            m_bNative = true;
        }
        return winId();
    }

    // WA_PaintOnScreen needs a null engine here, or Qt would still try to draw over the decoder's
    // picture. Before the switch the normal engine is needed for paintEvent.
    QPaintEngine* paintEngine() const override { return m_bNative ? nullptr : QWidget::paintEngine(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_bNative)
            return;
        QStyleOption option;
        option.initFrom(this);
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    }

private:
    bool m_bNative = false;
};

} // namespace

QVideoWidget::QVideoWidget(const PreviewChannel_t& channel, QWidget* parent) : QWidget(parent), m_channel(channel)
{
    setObjectName("QVideoWidget");
    resize(225, 112);
    setMinimumSize(100, 100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    m_pVideo = new PreviewVideoArea(this);
    m_pVideo->setObjectName("videoWgt");
    column->addWidget(m_pVideo, 1);
    auto* bar = new QWidget(this);
    bar->setObjectName("widget");
    bar->setMaximumHeight(20);
    auto* row = new QHBoxLayout(bar);
    row->setSpacing(7);
    row->setContentsMargins(10, 0, 0, 0);
    m_pIcon = new QPushButton(bar);
    m_pIcon->setObjectName("btnIconPre");
    m_pIcon->setFixedSize(14, 14);
    m_pIcon->setFocusPolicy(Qt::NoFocus);
    // Presses on the icon pass through to the widgets below, so the tile can still see them as its
    // own.
    m_pIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pTitle = new QLabel(bar);
    m_pTitle->setObjectName("labelTitle");
    m_pTitle->setFixedHeight(20);
    m_pTitle->setMinimumWidth(1);
    // With the Ignored policy a long title cannot widen the tile, and setting a new text cannot
    // change the label's width and so start another round of resizing and cutting.
    m_pTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(m_pIcon);
    row->addWidget(m_pTitle, 1);
    // The bar's layout gives the title its width after the tile's own resize.
    m_pTitle->installEventFilter(this);
    column->addWidget(bar);
}

// Leaves the shown text alone. ElideTitle compares the title with the channel name, so set the
// channel first and the title second when a tile is reused.
void QVideoWidget::SetChannel(const PreviewChannel_t& channel)
{
    m_channel = channel;
}

void QVideoWidget::SetTitle(const QString& title)
{
    m_strTitle = title;
    setToolTip(title);
    ElideTitle();
}

void QVideoWidget::ElideTitle()
{
    // Tiles of one device differ only in their channel: the channel stays whole
    // and the device name gives way.
    const QString channel = "_" + m_channel.channelName;
    // With channel name "Cam1" and title "Gate_Cam1" the suffix is "_Cam1", so the last 5
    // characters are kept. A title that doesn't end in the suffix gets 0 and may be cut right up
    // to its end.
    const int keptEnd = m_strTitle.endsWith(channel) ? channel.size() : 0;
    m_pTitle->setText(NXGUI::ElideKeepingEnd(m_pTitle->fontMetrics(), m_strTitle, keptEnd, m_pTitle->width()));
}

// The cast holds because the constructor puts nothing but a PreviewVideoArea into m_pVideo.
WId QVideoWidget::GetVideoWindowId()
{
    return static_cast<PreviewVideoArea*>(m_pVideo)->TakeWindow();
}

void QVideoWidget::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void QVideoWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ElideTitle();
}

bool QVideoWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The style sheet's font arrives when the label is polished, after the
    // first cut was made with the default font.
    if (watched == m_pTitle && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        ElideTitle();
    // The base returns false, so the label still handles the event itself after the new cut.
    return QWidget::eventFilter(watched, event);
}

void QVideoWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    m_ptPress = event->pos();
    m_bMoved = false;
}

// Measured from the press point with y growing downwards, so only an upward drag counts. Pressed
// at y 90, a move to y -30 gives -120 and stays silent, while y -31 gives -121 and emits. Further
// moves beyond that point emit again, so a receiver must cope with repeats.
void QVideoWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Left unaccepted: the strip sees the move too.
    event->ignore();
    if (event->pos().y() - m_ptPress.y() < -kDragDistance)
        emit dragEvent();
    m_bMoved = true;
}

// The base version would pass the event on to mousePressEvent; without it the press point stays
// that of the first click.
void QVideoWidget::mouseDoubleClickEvent(QMouseEvent*)
{
    emit doubleClickedEvent();
}
