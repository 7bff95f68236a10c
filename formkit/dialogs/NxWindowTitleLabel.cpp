#include <formkit/dialogs/NxWindowTitleLabel.h>

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace NXGUI {

NxWindowTitleLabel::NxWindowTitleLabel(QWidget* parent) : QLabel(parent) {}

NxWindowTitleLabel::~NxWindowTitleLabel() = default;

void NxWindowTitleLabel::SetTitleText(const QString& text)
{
    m_strTitle = text;
    update();
}

QString NxWindowTitleLabel::TitleText() const
{
    return m_strTitle;
}

void NxWindowTitleLabel::paintEvent(QPaintEvent*)
{
    const QPixmap pix = pixmap(Qt::ReturnByValue);
    const bool hasPixmap = !pix.isNull();
    int tw = 0;
    if (hasPixmap) {
        tw = pix.width();
    } else {
        if (m_strTitle.isEmpty())
            return;
        tw = fontMetrics().horizontalAdvance(m_strTitle);
    }

    QPainter painter(this);
    drawFrame(&painter);
    QRect cr = contentsRect();
    const int m = margin();
    cr.adjust(m, m, -m, -m);

    const bool rtl = m_strTitle.isRightToLeft();
    const Qt::LayoutDirection dir = rtl ? Qt::RightToLeft : Qt::LeftToRight;
    const Qt::Alignment align = QStyle::visualAlignment(dir, alignment());
    QStyleOption option;
    option.initFrom(this);
    int flags = int(align) | (rtl ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);

    if ((alignment() & Qt::AlignHCenter) && tw < cr.width() && parentWidget()) {
        const QPoint c = mapFromParent(parentWidget()->rect().center());
        const int half = tw / 2;
        if (c.x() > cr.right() || c.x() + half > cr.right()) {
            flags = (flags & ~int(Qt::AlignHCenter)) | Qt::AlignRight;
        } else if (c.x() - half < cr.left()) {
            flags = (flags & ~int(Qt::AlignHCenter)) | Qt::AlignLeft;
        } else {
            cr.adjust(c.x() - half, 0, -(cr.right() - c.x() - half), 0);
        }
    }

    if (hasPixmap)
        style()->drawItemPixmap(&painter, cr, flags, pix);
    else
        style()->drawItemText(&painter, cr, flags, option.palette, isEnabled(), m_strTitle, foregroundRole());
}

} // namespace NXGUI
