#include "WLabel.h"

#include <QFontMetrics>

#include <algorithm>

WLabel::WLabel(QWidget* parent) : QLabel(parent), m_pStarLabel(new QLabel(this))
{
    m_pStarLabel->setText("*");
    m_pStarLabel->setStyleSheet("color:red");
}

void WLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    PlaceStar();
}

void WLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    PlaceStar();
}

void WLabel::PlaceStar()
{
    // The stars of a form stand in one column, just left of the longest
    // caption of the labels that end where this one does.
    QWidget* form = window();
    const int right = mapTo(form, QPoint(width(), 0)).x();
    int widest = 0;
    for (const WLabel* label : form->findChildren<WLabel*>()) {
        if (label->mapTo(form, QPoint(label->width(), 0)).x() == right)
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(label->text()));
    }
    m_pStarLabel->adjustSize();
    m_pStarLabel->move(std::max(0, width() - widest - m_pStarLabel->width() - 3), 6);
}
