#include "QPrePlanTourWidget.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyleOption>

namespace {

const int kNameWidth = 140;

// The caption and the name take the height of their font: the bar is 50
// pixels high and a 12-pixel label would cut the glyphs.
int TextHeight(const QWidget* widget)
{
    return QFontMetrics(widget->font()).height();
}

} // namespace

QPrePlanTourWidget::QPrePlanTourWidget(QWidget* parent) : QWidget(parent)
{
    setWindowTitle("QPrePlanTourWidget");
    resize(752, 504);
    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addItem(new QSpacerItem(20, 451, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 0);

    m_pBar = new QWidget(this);
    m_pBar->setObjectName("widget");
    m_pBar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pBar->setMinimumSize(300, 50);
    m_pBar->setMaximumSize(1200, 50);
    auto* row = new QHBoxLayout(m_pBar);
    row->setObjectName("horizontalLayout");
    row->setSpacing(6);
    row->setContentsMargins(5, 5, 5, 5);

    m_pLabel = new QLabel(tr("当前轮巡："), m_pBar);
    m_pLabel->setObjectName("label");
    m_pLabel->setFixedSize(std::max(55, m_pLabel->sizeHint().width()), std::max(12, TextHeight(m_pLabel)));
    m_pPrePlanName = new QLabel(m_pBar);
    m_pPrePlanName->setObjectName("prePlanName");
    m_pPrePlanName->setFixedSize(kNameWidth, std::max(12, TextHeight(m_pPrePlanName)));
    m_pPushButton = new QPushButton(tr("Stop"), m_pBar);
    m_pPushButton->setObjectName("pushButton");
    m_pPushButton->setFixedSize(std::max(60, m_pPushButton->sizeHint().width()), 28);
    row->addWidget(m_pLabel);
    row->addWidget(m_pPrePlanName);
    row->addWidget(m_pPushButton);
    m_pBar->setFixedWidth(std::max(300, row->sizeHint().width()));

    grid->addWidget(m_pBar, 1, 0);
    grid->addItem(new QSpacerItem(519, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);

    connect(m_pPushButton, &QPushButton::clicked, this, &QPrePlanTourWidget::stopPrePlan);
}

void QPrePlanTourWidget::showName(const QString& text)
{
    // A name longer than the room is cut with an ellipsis and shown whole in the tool tip.
    const QString shown = QFontMetrics(m_pPrePlanName->font()).elidedText(text, Qt::ElideRight, kNameWidth);
    m_pPrePlanName->setText(shown);
    m_pPrePlanName->setToolTip(shown == text ? QString() : text);
}

void QPrePlanTourWidget::setTourInfo(QString planName, bool platformWall)
{
    if (platformWall) {
        m_pLabel->hide();
        showName(QStringLiteral("   预案正在轮巡中"));
        return;
    }
    if (m_pLabel->isHidden())
        m_pLabel->show();
    if (!planName.isNull())
        showName(planName);
}

void QPrePlanTourWidget::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
