/*
 * Picks the picture and colours once, in the constructor, by the skin in force then; painting uses
 * these stored values, so a later skin change leaves an existing tile as it was.
 */
#include "AddBtn.h"

#include <formkit/base/CommonFun.h>

#include <QPainter>
#include <QPen>

AddBtn::AddBtn(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    if (NXGUI::CommonFun::GetSkinType() == NXGUI::SKIN_TYPE_DARK) {
        m_pixAdd.load("./Skin/Dark/MainPage/main_plan_add_normal.png");
        m_fillColor = QColor("#353535");
        m_textColor = QColor("#c3cad3");
        m_edgeColor = QColor("#4a4a4a");
    } else {
        m_pixAdd.load("./Skin/DustyBlue/MainPage/main_plan_add_normal.png");
        m_fillColor = QColor(255, 255, 255, 255);
        m_textColor = QColor("#5b6675");
        m_edgeColor = QColor("#c9d1db");
    }
}

void AddBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.fillRect(rect(), m_fillColor);
    // A dashed edge: a place for a card, not a card.
    painter.setPen(QPen(m_edgeColor, 1, Qt::DashLine));
    // Qt's one-pixel outline reaches one pixel past the rectangle's right and bottom, so the
    // rectangle is shrunk to keep those edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // On a tile 200 wide the picture starts at x 35, the text at 60.
    painter.drawPixmap(w / 2 - 65, h / 2 - 7, m_pixAdd);
    painter.setPen(m_textColor);
    painter.drawText(QRect(w / 2 - 40, h / 2 - 10, 180, 20), Qt::AlignLeft | Qt::AlignVCenter, text());
}
