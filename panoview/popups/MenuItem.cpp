/*
 * Builds a menu row from an icon, a self-coloured title and an optional two-part separator beneath
 * them. The title swaps its own style sheet on mouse events, and its paint code then draws the
 * text in the resulting palette colour. The row forwards text and enabled state to the title and
 * only shows or restyles the separator parts.
 */
#include "MenuItem.h"

#include "StyledPaint.h"

#include <formkit/base/CommonFun.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

CustomLabel::CustomLabel(QWidget* parent) : QLabel(parent)
{
    // The skin is read once here, so a label keeps its set of colours for its whole life.
    const bool bDark = NXGUI::CommonFun::GetSkinType() == 1;
    m_strNormalStyle = bDark ? "color:#ffffff" : "color:#272e36";
    m_strPressedStyle = bDark ? "color:#1890ff" : "color:#0a85f7";
    m_strHoverStyle = bDark ? "color:#0a85f7" : "color:#1890ff";
    m_strDisabledStyle = "color:#b2b2b2";
}

void CustomLabel::SetEnable(bool enabled)
{
    m_bEnabled = enabled;
    if (!enabled) {
        // With the flag already false, the enter, leave and press handlers cannot replace this
        // grey.
        setStyleSheet(m_strDisabledStyle);
        setEnabled(false);
    }
}

void CustomLabel::enterEvent(QEvent* event)
{
    if (m_bEnabled)
        setStyleSheet(m_strHoverStyle);
    QLabel::enterEvent(event);
}

void CustomLabel::leaveEvent(QEvent* event)
{
    if (m_bEnabled)
        setStyleSheet(m_strNormalStyle);
    QLabel::leaveEvent(event);
}

void CustomLabel::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    // The pressed colour lasts until the pointer next leaves or enters, as release is not handled.
    if (m_bEnabled)
        setStyleSheet(m_strPressedStyle);
}

void CustomLabel::paintEvent(QPaintEvent*)
{
    // The style sheet's colour arrives here as the palette's WindowText; the rectangle is shifted
    // 15 pixels to indent the title.
    PaintStyledBackgroundAndText(this, text(), rect().translated(15, 0), Qt::AlignLeft | Qt::AlignVCenter,
                                 QPalette::WindowText);
}

MenuItem::MenuItem(QWidget* parent) : QWidget(parent)
{
    m_pIconLabel = new QLabel(this);
    m_pIconLabel->setFixedSize(30, 30);
    m_pIconLabel->setAlignment(Qt::AlignCenter);
    m_pTitleLabel = new CustomLabel(this);
    m_pTitleLabel->setObjectName("MenuTitleLabel");
    m_pTitleLabel->setMinimumSize(30, 30);
    m_pSeparatorLeft = new QWidget(this);
    m_pSeparatorLeft->setFixedSize(m_pIconLabel->width(), 1);
    m_pSeparatorRight = new QWidget(this);
    m_pSeparatorRight->setFixedHeight(1);
    m_pSeparatorRight->setMinimumWidth(m_pTitleLabel->width());
    // Hidden widgets take no room in a layout, so the row has no gap until a separator is shown.
    m_pSeparatorLeft->hide();
    m_pSeparatorRight->hide();

    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout();
    top->setSpacing(0);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_pIconLabel);
    top->addWidget(m_pTitleLabel);
    auto* bottom = new QHBoxLayout();
    bottom->setSpacing(0);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(m_pSeparatorLeft);
    bottom->addWidget(m_pSeparatorRight);
    column->addLayout(top);
    column->addLayout(bottom);
}

void MenuItem::SetItem(const QString& text, const QPixmap& icon)
{
    m_pTitleLabel->setText(tr("%1").arg(text));
    m_pIconLabel->setPixmap(icon);
}

void MenuItem::ShowSeparator()
{
    m_pSeparatorLeft->show();
    m_pSeparatorRight->show();
    m_pSeparatorLeft->setStyleSheet("border:none;");
}

void MenuItem::ShowSeparatorLines()
{
    m_pSeparatorLeft->show();
    m_pSeparatorRight->show();
}

void MenuItem::SetItemEnabled(bool enabled)
{
    m_pTitleLabel->SetEnable(enabled);
}
