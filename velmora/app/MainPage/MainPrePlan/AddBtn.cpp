#include "AddBtn.h"

#include <formkit/base/CommonFun.h>

#include <QPainter>

AddBtn::AddBtn(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    if (NXGUI::CommonFun::GetSkinType() == NXGUI::SKIN_TYPE_DARK) {
        m_pixAdd.load("./Skin/Dark/MainPage/main_plan_add_normal.png");
        m_fillColor = QColor("#353535");
    } else {
        m_pixAdd.load("./Skin/DustyBlue/MainPage/main_plan_add_normal.png");
        m_fillColor = QColor(255, 255, 255, 255);
    }
}

void AddBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.fillRect(rect(), m_fillColor);
    painter.drawPixmap(w / 2 - 65, h / 2 - 7, m_pixAdd);
    // The pen follows the skin's text colour for buttons.
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(QRect(w / 2 - 40, h / 2 - 10, 180, 20), Qt::AlignLeft | Qt::AlignVCenter, text());
}
