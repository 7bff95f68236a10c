/*
 * Lays out a label, or a caller's widget in its place, and draws a bordered balloon around
 * wherever the layout put it. The same path serves painting and window shaping, so each change of
 * pointer or size goes through updateShape. Before a hidden balloon is shown, setVisible settles
 * whether it is translucent or opaque; the show event then reads the skin's colours again.
 */
#include <formkit/feedback/TipWidget.h>

#include <formkit/base/Compositing.h>
#include <formkit/base/NxSetting.h>

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

TipWidget::TipWidget(const QString& text, QWidget* parent) : QWidget(parent)
{
    m_pLabel = new QLabel(text);
    m_pLabel->setWordWrap(true);
    m_pLabel->setContentsMargins(10, 3, 10, 3);
    m_pLabel->setMinimumHeight(0);
    m_pLabel->setStyleSheet(QStringLiteral("color:red;"));

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pLabel);
    // Leaves 10 pixels on each side for the shadow and 10 more at the bottom for the default
    // pointer.
    layout->setContentsMargins(kShaderDist, kShaderDist, kShaderDist, kShaderDist + kTriangleHeight);

    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);

    m_pShadow = new QGraphicsDropShadowEffect(this);
    m_pShadow->setOffset(0, 0);
    m_pShadow->setColor(QColor(0, 0, 0, 38));
    m_pShadow->setBlurRadius(15.0);
    setGraphicsEffect(m_pShadow);

    updateStyle();
}

TipWidget::~TipWidget() = default;

void TipWidget::setTipText(const QString& text)
{
    m_pLabel->setText(text);
}

void TipWidget::setTipTextColor(const QColor& color)
{
    m_pLabel->setStyleSheet(
        QStringLiteral("color:rgb(%1, %2, %3);").arg(color.red()).arg(color.green()).arg(color.blue()));
}

void TipWidget::setTriangleHeight(int height)
{
    // A value of -1 brings back the default of 10. The layout margins don't follow this value:
    // they stay 20 pixels below the body and 10 above it.
    m_nTriangleHeight = height;
    updateShape();
}

void TipWidget::setTriangleLeft(int left)
{
    m_nTriangleLeft = left;
    updateShape();
}

void TipWidget::setTriangleOnTop(bool onTop)
{
    m_bTriangleOnTop = onTop;
    updateShape();
}

void TipWidget::setWidget(QWidget* widget)
{
    // Hiding the label is also what makes balloonPath take the widget's geometry instead. Adding
    // the widget to the layout makes the balloon its parent.
    m_pLabel->hide();
    if (widget)
        layout()->addWidget(widget);
    m_pWidget = widget;
}

void TipWidget::setVisible(bool visible)
{
    // Decided before the native window is made: only a composed screen gets a
    // window with an alpha channel.
    if (visible && !isVisible())
        takeScreenLook();
    QWidget::setVisible(visible);
}

void TipWidget::takeScreenLook()
{
    // A balloon inside another window is drawn over that window's own pixels:
    // see-through whatever composes the screen.
    if (!isWindow()) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
    } else if (NXGUI::TakeSeeThroughLook(this)) {
        // Drops the native window, so that QWidget::setVisible creates a new one with the look
        // just chosen.
        destroy();
    }
    // The shadow lies outside the outline: drawn opaque it would be cut to a dark rim.
    m_pShadow->setEnabled(testAttribute(Qt::WA_TranslucentBackground));
    updateShape();
}

void TipWidget::updateShape()
{
    NXGUI::ShapeToOutline(this, balloonPath());
}

void TipWidget::showEvent(QShowEvent* event)
{
    updateStyle();
    QWidget::showEvent(event);
}

void TipWidget::resizeEvent(QResizeEvent* event)
{
    // The layout has placed the text already: the outline follows it.
    QWidget::resizeEvent(event);
    updateShape();
}

void TipWidget::updateStyle()
{
    const QString skin = NXGUI::NxSetting::GetInstance()
                             ->ReadValue(QStringLiteral("SkinStyle"), QStringLiteral("SkinFolder"), QString())
                             .toString();
    // Any other skin name leaves both colours as they were.
    if (skin == QLatin1String("DustyBlue")) {
        m_borderColor = QColor(209, 209, 209, 255);
        m_fillColor = QColor(255, 255, 255, 255);
    } else if (skin == QLatin1String("Dark")) {
        m_borderColor = QColor(98, 98, 98, 255);
        m_fillColor = QColor(81, 81, 81, 255);
    }
}

QPainterPath TipWidget::balloonPath() const
{
    const int h = m_nTriangleHeight == -1 ? kTriangleHeight : m_nTriangleHeight;
    // Left end of the pointer's base, which is 2 * h wide; by default it is centred: a width of
    // 200 and h of 10 give 90, with the tip at x 100.
    const int x0 = m_nTriangleLeft == -1 ? width() / 2 - h : m_nTriangleLeft;
    QRect r;
    // isVisibleTo ignores whether the balloon itself is on screen, since the outline is already
    // needed before the first show.
    if (m_pLabel->isVisibleTo(const_cast<TipWidget*>(this)))
        r = m_pLabel->geometry();
    else if (m_pWidget)
        r = m_pWidget->geometry();
    // QRect::right() is the last pixel inside, and this takes off one more: a label at (10, 10) of
    // 180 by 40 gives R 188 and B 49, so a default pointer below ends at y 59.
    r.adjust(0, 0, -1, 0);
    const int L = r.left(), T = r.top(), R = r.right(), B = r.bottom();

    QPainterPath path;
    if (m_bTriangleOnTop) {
        path.moveTo(R, T);
        path.lineTo(x0 + 2 * h, T);
        path.lineTo(x0 + h, T - h);
        path.lineTo(x0, T);
        path.lineTo(L, T);
        path.lineTo(L, B);
        path.lineTo(R, B);
        path.closeSubpath();
    } else {
        // Runs counterclockwise, as arcTo does for positive angles. The 4-pixel squares give
        // corners of radius 2, and each line ends where the next arc begins; otherwise arcTo would
        // add a joining line.
        path.moveTo(R, T + 2);
        path.arcTo(QRectF(R - 4, T, 4, 4), 0, 90);
        path.lineTo(L + 2, T);
        path.arcTo(QRectF(L, T, 4, 4), 90, 90);
        path.lineTo(L, B - 2);
        path.arcTo(QRectF(L, B - 4, 4, 4), 180, 90);
        path.lineTo(x0, B);
        path.lineTo(x0 + h, B + h);
        path.lineTo(x0 + 2 * h, B);
        path.lineTo(R - 2, B);
        path.arcTo(QRectF(R - 4, B - 4, 4, 4), 270, 90);
        path.closeSubpath();
    }
    return path;
}

void TipWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(m_borderColor));
    painter.setBrush(QBrush(m_fillColor, Qt::SolidPattern));
    // The label or widget is a child and paints after this, on top of the fill.
    NXGUI::PaintOutline(painter, this, balloonPath());
}
