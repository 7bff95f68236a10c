/*
 * Paints a title bar from a title, an online flag and two separate waiting flags. The waiting
 * setters pass through showWait, which sets the tool tip and asks for a repaint; paintEvent draws
 * the title first, then either the icon or the dots. An online state set during a wait is kept and
 * shows once both flags are clear.
 */
#include "QIconTitleButton.h"

#include "GaugePictures.h"
#include "page/ControllerNames.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kIconSize = 22;

} // namespace

QIconTitleButton::QIconTitleButton(QWidget* parent)
    : QPushButton(parent), m_pixOnline(SkinPicture("/AMBIX/online.png")),
      m_pixOffline(SkinPicture("/AMBIX/offline-22.png"))
{
}

void QIconTitleButton::setTitle(const QString& title)
{
    m_strTitle = title;
}

void QIconTitleButton::setOnline(bool online)
{
    m_bOnline = online;
    update();
}

void QIconTitleButton::setWaiting(bool waiting)
{
    // An unchanged flag costs neither a new tool tip nor a repaint.
    if (waiting == m_bWaiting)
        return;
    m_bWaiting = waiting;
    showWait();
}

void QIconTitleButton::setCommandWaiting(bool waiting)
{
    if (waiting == m_bCommandWaiting)
        return;
    m_bCommandWaiting = waiting;
    showWait();
}

void QIconTitleButton::showWait()
{
    // The command's text wins when both waits are on; when the command ends first, the reading
    // text comes back. With neither on, the tool tip is cleared.
    if (m_bCommandWaiting)
        setToolTip(tr("Waiting for the controller's answer..."));
    else
        setToolTip(m_bWaiting ? tr("Reading the device's state...") : QString());
    update();
}

QSize QIconTitleButton::sizeHint() const
{
    QSize hint = QPushButton::sizeHint();
    hint.setWidth(iconSize().width() + 3 * m_nSpacing + QFontMetrics(font()).horizontalAdvance(text()));
    return hint;
}

void QIconTitleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect iconBox(m_nSpacing, 5, kIconSize, kIconSize);
    // With a spacing of 5 the title starts at 32 and is width() - 37 wide, ending 5 pixels before
    // the right edge.
    const QRect titleBox(kIconSize + 2 * m_nSpacing, 7, width() - kIconSize - 3 * m_nSpacing, height());
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    font.setWordSpacing(0);
    painter.setFont(font);
    if (IsDarkSkin())
        painter.setPen(QColor("#f4f4f4"));
    else
        painter.setPen(QColor(isEnabled() ? "#272e36" : "#B4B4B4"));
    // A title naming its controller loses the controller's name first.
    painter.drawText(titleBox, Qt::AlignLeft, ControllerNames::Fit(QFontMetrics(font), m_strTitle, titleBox.width()));
    if (!m_bWaiting && !m_bCommandWaiting) {
        painter.drawPixmap(iconBox.topLeft(), m_bOnline ? m_pixOnline : m_pixOffline);
        return;
    }
    // Three dots where the icon goes: the state is on its way.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor("#1890ff"));
    const int dot = 4;
    // (22 - 12) / 2 = 5, so the dots start at 0, 9 and 18 and the last ends at 22, filling the
    // icon's width.
    const int gap = (kIconSize - 3 * dot) / 2;
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QRectF(iconBox.left() + i * (dot + gap), iconBox.center().y() - dot / 2.0, dot, dot));
}
