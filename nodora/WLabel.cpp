#include "WLabel.h"

#include <QRegularExpression>

WLabel::WLabel(QWidget* parent) : QLabel(parent), m_pStarLabel(new QLabel(this))
{
    m_pStarLabel->setText("*");
    m_pStarLabel->setStyleSheet("color:red");
}

void WLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    static const QRegularExpression cjk(QStringLiteral("[\\x{4e00}-\\x{9fa5}]+"));
    const int n = text().size();
    const int perCharacter = cjk.match(text()).hasMatch() ? 15 : 12;
    m_pStarLabel->move(width() - perCharacter * n, 6);
}
