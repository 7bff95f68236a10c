#include "MainPrePlanItem.h"

#include <formkit/base/CommonFun.h>
#include <formkit/base/ShadowEffect.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVariant>

namespace {

// The icon row: as wide as the name, with icons of 24 pixels 3 apart.
constexpr int kIconRowWidth = 280;
constexpr int kIconSize = 24;
constexpr int kIconSpacing = 3;
// The icons that show in the row; those after them would be cut off.
constexpr int kShownIcons = (kIconRowWidth + kIconSpacing) / (kIconSize + kIconSpacing);

void Repolish(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace

ShadowEffect* MakePrePlanShadow()
{
    const bool dark = NXGUI::CommonFun::GetSkinType() == NXGUI::SKIN_TYPE_DARK;
    return new ShadowEffect(dark ? QColor(0, 0, 0, 255) : QColor(180, 180, 180, 255), 5,
                            ShadowEffect::Left | ShadowEffect::Bottom, false, 80);
}

MainPrePlanItem::MainPrePlanItem(QWidget* parent) : QFrame(parent)
{
    setObjectName("MainPrePlanItem");
    m_pNameLabel = new QLabel(this);
    m_pNameLabel->setObjectName("nameLabel");
    m_pIconRow = new QWidget(this);
    m_pIconRow->setObjectName("iconRow");
    m_pIconLayout = new QHBoxLayout(m_pIconRow);
    m_pIconLayout->setSpacing(kIconSpacing);
    m_pIconLayout->setContentsMargins(0, 0, 0, 0);

    m_pBtnBar = new QWidget(this);
    m_pBtnBar->setObjectName("btnBar");
    auto* barLayout = new QHBoxLayout(m_pBtnBar);
    barLayout->setSpacing(7);
    barLayout->setContentsMargins(7, 7, 7, 7);
    m_pEditBtn = new QPushButton(m_pBtnBar);
    m_pEditBtn->setObjectName("btnEdit");
    m_pEditBtn->setFixedSize(16, 16);
    m_pEditBtn->setToolTip(tr("Edit"));
    m_pDeleteBtn = new QPushButton(m_pBtnBar);
    m_pDeleteBtn->setObjectName("btnDelete");
    m_pDeleteBtn->setFixedSize(16, 16);
    m_pDeleteBtn->setToolTip(tr("Delete"));
    barLayout->addWidget(m_pEditBtn);
    barLayout->addWidget(m_pDeleteBtn);
    connect(m_pEditBtn, &QPushButton::clicked, this, &MainPrePlanItem::sltOnEditBtnClicked);
    connect(m_pDeleteBtn, &QPushButton::clicked, this, &MainPrePlanItem::sltOnDeleteBtnClicked);

    updateChildrenGeometry();
    setEditMode(false);
    m_pShadow = MakePrePlanShadow();
    m_pShadow->attachWidget(this);
    setProperty("selected", false);
    m_pNameLabel->setProperty("selected", false);
    setMouseTracking(true);
    // Qt drops a plain pointer move at the first widget without tracking, so every
    // part of the card passes moves on and the grid sees them (its page arrows).
    for (QWidget* part : {static_cast<QWidget*>(m_pNameLabel), m_pIconRow, m_pBtnBar,
                          static_cast<QWidget*>(m_pEditBtn), static_cast<QWidget*>(m_pDeleteBtn)})
        part->setMouseTracking(true);
}

MainPrePlanItem::~MainPrePlanItem()
{
    removeShadow();
}

void MainPrePlanItem::addIcon(const char* id)
{
    auto* icon = new QWidget(m_pIconRow);
    icon->setObjectName("iconWidget");
    icon->setAttribute(Qt::WA_StyledBackground); // the skin draws the picture
    icon->setProperty("id", id);
    icon->setProperty("selected", false);
    icon->setFixedSize(kIconSize, kIconSize);
    icon->setMouseTracking(true);
    m_icons.append(icon);
    m_pIconLayout->addWidget(icon);
}

void MainPrePlanItem::setPlanInfo(const MainPlanInfo& info)
{
    while (QLayoutItem* item = m_pIconLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_icons.clear();
    m_planInfo = info;
    const QFontMetrics metrics(m_pNameLabel->font());
    m_pNameLabel->setText(metrics.elidedText(info.mainPlanName, Qt::ElideRight, m_pNameLabel->width() - 20));
    m_pNameLabel->setToolTip(info.mainPlanName);
    // An icon per TV-wall pre-plan, per scene mode, and the switch last: those
    // the row shows (a plan may hold a thousand entries).
    const int walls = qMin(info.tvWallPlans.size(), kShownIcons);
    const int scenes = qMin(info.ambixPlans.size(), kShownIcons - walls);
    for (int i = 0; i < walls; ++i)
        addIcon("tvwall");
    for (int i = 0; i < scenes; ++i)
        addIcon("kvm");
    if (walls + scenes < kShownIcons)
        addIcon("switch");
    m_pIconLayout->addStretch();
    // New icons take the card's selection.
    if (isSelected())
        setSelected(true);
}

void MainPrePlanItem::setEditMode(bool edit)
{
    m_pBtnBar->setVisible(edit);
}

bool MainPrePlanItem::isEditMode() const
{
    return !m_pBtnBar->isHidden();
}

void MainPrePlanItem::setSelected(bool selected)
{
    setProperty("selected", selected);
    Repolish(this);
    for (QWidget* icon : m_icons) {
        icon->setProperty("selected", selected);
        Repolish(icon);
    }
    m_pNameLabel->setProperty("selected", selected);
    Repolish(m_pNameLabel);
}

bool MainPrePlanItem::isSelected() const
{
    return property("selected").toBool();
}

void MainPrePlanItem::updateChildrenGeometry()
{
    const int w = width();
    const int h = height();
    m_pBtnBar->setGeometry(w - 53, 0, 53, 30);
    // At least as tall as the skin's font needs, so no glyph is cut.
    m_pNameLabel->ensurePolished();
    const int nameHeight = qMax(16, m_pNameLabel->fontMetrics().height());
    m_pNameLabel->setGeometry((w - 340) / 10 + 28, h * 5 / 20, 280, nameHeight);
    m_pIconRow->setGeometry((w - 340) / 10 + 24, h * 11 / 20, kIconRowWidth, kIconSize);
}

void MainPrePlanItem::removeShadow()
{
    delete m_pShadow.data();
}

void MainPrePlanItem::sltOnEditBtnClicked()
{
    emit sgEdit();
}

void MainPrePlanItem::sltOnDeleteBtnClicked()
{
    emit sgDelete();
}

void MainPrePlanItem::mouseReleaseEvent(QMouseEvent*) {}

void MainPrePlanItem::mouseDoubleClickEvent(QMouseEvent*)
{
    if (!isEditMode())
        emit sgSelect();
}

void MainPrePlanItem::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    updateChildrenGeometry();
}
