/*
 * Paints a title, or a pixmap in its place, centred on the parent widget where the label has room
 * for that. Both paintEvent and PaintedTitleRect measure the content and get its area and
 * alignment from titleArea, so the reported rectangle follows what is painted.
 */
#include <formkit/dialogs/NxWindowTitleLabel.h>

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace NXGUI {

NxWindowTitleLabel::NxWindowTitleLabel(QWidget* parent) : QLabel(parent) {}

NxWindowTitleLabel::~NxWindowTitleLabel() = default;

// The title is kept apart from QLabel's own text, so text() does not return it and the size hint
// does not follow it.
void NxWindowTitleLabel::SetTitleText(const QString& text)
{
    m_strTitle = text;
    update();
}

QString NxWindowTitleLabel::TitleText() const
{
    return m_strTitle;
}

// Where the title goes and how it is aligned there.
QRect NxWindowTitleLabel::titleArea(int titleWidth, int* flags) const
{
    QRect cr = contentsRect();
    const int m = margin();
    cr.adjust(m, m, -m, -m);

    const bool rtl = m_strTitle.isRightToLeft();
    const Qt::LayoutDirection dir = rtl ? Qt::RightToLeft : Qt::LeftToRight;
    // Swaps left and right alignment for a right-to-left title, going by the title's own direction
    // and not the widget's.
    const Qt::Alignment align = QStyle::visualAlignment(dir, alignment());
    *flags = int(align) | (rtl ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);

    // Take a label 200 wide without margin or frame and a title 60 wide. A parent centre at x =
    // 150 in the label narrows the area to 120..180. A centre at 180 would need 210, so the title
    // goes to the right edge; one at 20 would start at -10, so it goes to the left.
    if ((alignment() & Qt::AlignHCenter) && titleWidth < cr.width() && parentWidget()) {
        const QPoint c = mapFromParent(parentWidget()->rect().center());
        const int half = titleWidth / 2;
        if (c.x() > cr.right() || c.x() + half > cr.right()) {
            *flags = (*flags & ~int(Qt::AlignHCenter)) | Qt::AlignRight;
        } else if (c.x() - half < cr.left()) {
            *flags = (*flags & ~int(Qt::AlignHCenter)) | Qt::AlignLeft;
        } else {
            cr.adjust(c.x() - half, 0, -(cr.right() - c.x() - half), 0);
        }
    }
    return cr;
}

QRect NxWindowTitleLabel::PaintedTitleRect() const
{
    const QPixmap pix = pixmap(Qt::ReturnByValue);
    if (pix.isNull() && m_strTitle.isEmpty())
        return QRect();
    int flags = 0;
    if (!pix.isNull())
        return style()->itemPixmapRect(titleArea(pix.width(), &flags), flags, pix);
    const QRect area = titleArea(fontMetrics().horizontalAdvance(m_strTitle), &flags);
    // A title wider than its area would give a rectangle reaching outside it, so the result is cut
    // to the area.
    return style()->itemTextRect(fontMetrics(), area, flags, isEnabled(), m_strTitle) & area;
}

// Replaces QLabel's painting entirely, frame included; with neither pixmap nor title nothing is
// drawn, not even the frame.
void NxWindowTitleLabel::paintEvent(QPaintEvent*)
{
    const QPixmap pix = pixmap(Qt::ReturnByValue);
    const bool hasPixmap = !pix.isNull();
    if (!hasPixmap && m_strTitle.isEmpty())
        return;
    const int tw = hasPixmap ? pix.width() : fontMetrics().horizontalAdvance(m_strTitle);

    QPainter painter(this);
    drawFrame(&painter);
    int flags = 0;
    const QRect cr = titleArea(tw, &flags);
    if (hasPixmap) {
        style()->drawItemPixmap(&painter, cr, flags, pix);
    } else {
        QStyleOption option;
        option.initFrom(this);
        style()->drawItemText(&painter, cr, flags, option.palette, isEnabled(), m_strTitle, foregroundRole());
    }
}

} // namespace NXGUI
