/*
 * A self-painted tab with a logo, a name and a close mark, which reports mouse activity through
 * its own signals. The press position is remembered and decides at release between a click and the
 * end of a drag; the hover state set by the mouse handlers picks the colours and shows the close
 * mark. Width is fixed at construction from the name, and a name too long for it is elided.
 */
#include "ModuleButton.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

ModuleButton::ModuleButton(const QString& strName, const QString& strLogo, QWidget* parent)
    : QPushButton(parent), m_pixClose(":/MainPage/ModuleClose"), m_pixLogo(strLogo), m_strName(strName)
{
    // Without tracking, moves arrive only while a button is held, and the hover state could not
    // follow the pointer.
    setMouseTracking(true);
    setAutoFillBackground(true);
    const int wanted = kTextLeft + QFontMetrics(nameFont()).horizontalAdvance(m_strName) + kTextRight + 4;
    setFixedSize(qBound(int(kWidth), wanted, int(kMaxWidth)), kHeight);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // The name and its font never change, so the tool tip is settled once.
    setToolTip(shownText() == m_strName ? QString() : m_strName);
}

void ModuleButton::setSelected(bool selected)
{
    m_bSelected = selected;
    update();
}

QFont ModuleButton::nameFont() const
{
    // A Windows font name; the kit maps it to an installed face.
    QFont font("MicrosoftYaHei");
    font.setPointSize(10);
    return font;
}

QString ModuleButton::shownText() const
{
    const QFontMetrics metrics(nameFont());
    if (metrics.horizontalAdvance(m_strName) < TextWidth())
        return m_strName;
    return metrics.elidedText(m_strName, Qt::ElideRight, TextWidth());
}

void ModuleButton::mousePressEvent(QMouseEvent* event)
{
    // Not passed on: the tab never emits clicked().
    m_ptPress = event->pos();
    emit SignalPressed(event);
}

void ModuleButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left release on the very pixel of the press counts as a click, so closing needs both
    // on the close mark. A release even one pixel away ends a drag and gives SignalReleased,
    // wherever it lands.
    if (event->button() == Qt::LeftButton && event->pos() == m_ptPress) {
        if (CloseRect().contains(event->pos()))
            emit SignalClose();
        else
            emit SignalReleased();
        return;
    }
    // The hover state is written after this signal, so a receiver must not delete the tab inside
    // it.
    emit SignalReleased();
    m_nHoverState = 1;
}

void ModuleButton::mouseMoveEvent(QMouseEvent* event)
{
    const bool leftHeld = event->buttons() & Qt::LeftButton;
    if (rect().contains(event->pos())) {
        if (leftHeld) {
            emit SignalMove(event);
            m_nHoverState = 3;
        } else {
            m_nHoverState = CloseRect().contains(event->pos()) ? 2 : 1;
        }
    } else if (leftHeld) {
        // Qt keeps sending moves to the pressed widget, so a drag goes on being reported after the
        // pointer leaves the tab.
        emit SignalMove(event);
    }
    update();
}

void ModuleButton::enterEvent(QEvent*)
{
    m_nHoverState = 1;
    emit SignalEnter();
    update();
}

void ModuleButton::leaveEvent(QEvent*)
{
    m_nHoverState = 0;
    update();
}

void ModuleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::transparent);
    const QColor base(58, 62, 67);
    painter.setBrush(base);
    painter.drawRoundedRect(rect(), 2, 2);

    QColor fill = base;
    QColor text;
    const bool hovered = m_nHoverState != 0;
    if (!hovered)
        text = m_bSelected ? QColor("#ffffff") : QColor("#a3a3a3");
    else
        text = m_bSelected ? QColor("#ffffff") : QColor("#d9d9d9");
    if (m_bSelected)
        fill = hovered ? QColor("#45a5ff") : QColor("#1890ff");
    // An unselected tab is filled with the base colour again; only selection changes the fill,
    // while hovering also lightens unselected text.
    painter.setBrush(fill);
    painter.drawRoundedRect(rect(), 2, 2);
    if (hovered)
        painter.drawPixmap(CloseRect(), m_pixClose);

    painter.setFont(nameFont());
    painter.setPen(text);
    painter.drawText(QRect(kTextLeft, 4, TextWidth(), 16), Qt::AlignCenter, shownText());
    painter.drawPixmap(QRect(5, 4, 17, 16), m_pixLogo);
}
