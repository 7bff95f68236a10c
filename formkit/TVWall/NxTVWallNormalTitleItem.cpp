#include <formkit/TVWall/NxTVWallNormalTitleItem.h>

#include <formkit/TVWall/NxTVWallNormalWindow.h>

#include <QGraphicsPixmapItem>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace NXGUI {

namespace {
// The title picture lies at one fixed place whatever the skin; its width sets
// where the title starts. Read once: every title bar of the wall paints it.
const QImage& TitlePicture()
{
    static const QImage picture(QStringLiteral("./Skin/NxGui/DustyBlue/TVWallOperateWnd/ScreenTitleIcon.png"));
    return picture;
}
} // namespace

NxTVWallNormalTitleItem::NxTVWallNormalTitleItem(NxTVWallNormalWindow* window) : QGraphicsWidget(window)
{
    if (window)
        connect(window, &QGraphicsWidget::geometryChanged, this, &NxTVWallNormalTitleItem::OnGeometryChanged);
    OnGeometryChanged();
}

NxTVWallNormalTitleItem::~NxTVWallNormalTitleItem() = default;

void NxTVWallNormalTitleItem::SetTitleShow(bool show)
{
    if (m_bTitleShow == show)
        return;
    m_bTitleShow = show;
    update();
}

void NxTVWallNormalTitleItem::SetTitle(const QString& title)
{
    m_strTitle = title;
    update();
}

void NxTVWallNormalTitleItem::SetIcon(const QIcon& icon)
{
    m_icon = icon;
    update();
}

void NxTVWallNormalTitleItem::SetInteractive(bool interactive)
{
    m_bInteractive = interactive;
}

void NxTVWallNormalTitleItem::AddButton(QGraphicsPixmapItem* button)
{
    m_lstButtons.append(button);
}

bool NxTVWallNormalTitleItem::GetButtons(QList<QGraphicsPixmapItem*>& out) const
{
    out = m_lstButtons;
    return true;
}

void NxTVWallNormalTitleItem::OnGeometryChanged()
{
    QGraphicsWidget* window = parentWidget();
    if (!window)
        return;
    const QRectF bar = QRectF(QPointF(0, 0), QPointF(window->boundingRect().right(), kHeight)).adjusted(1, 1, -2, 0);
    setGeometry(bar);
    qreal x = bar.right();
    for (QGraphicsPixmapItem* button : m_lstButtons) {
        const QRectF own = button->boundingRect();
        x -= own.width() + kButtonGap;
        const qreal y = (bar.height() - own.height()) / 2;
        // The fit is judged in the window's coordinates, the place is the bar's own.
        if (bar.contains(QRectF(x, y, own.width(), own.height()))) {
            button->setPos(x, y);
            button->setVisible(m_bInteractive);
        } else {
            button->hide();
        }
    }
}

void NxTVWallNormalTitleItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF bounds = boundingRect();
    QColor band(20, 30, 39);
    band.setAlphaF(0.8);
    painter->fillRect(bounds, band);
    const QImage& picture = TitlePicture();
    qreal left = bounds.left() + picture.width() + 5.0;
    if (!m_icon.isNull()) {
        painter->drawImage(QPointF(2.0, (bounds.height() - picture.height()) / 2.0), picture);
        left = 2.0 + picture.width() + 5.0;
    }
    if (!m_bTitleShow)
        return;
    // The buttons line up from the right: the title ends before the leftmost one shown.
    qreal right = bounds.right();
    for (const QGraphicsPixmapItem* button : m_lstButtons)
        if (button->isVisible())
            right = std::min(right, button->x() - kButtonGap);
    const QRectF text(QPointF(left, bounds.top()), QPointF(right, bounds.bottom()));
    painter->setPen(QColor(255, 255, 255, 255));
    // The bar's own font: the view does not restore the painter between items.
    m_titleLine.Draw(painter, text, m_strTitle, font(), 0, Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace NXGUI
