/*
 * Lays out a dialog's title bar as one horizontal row and passes text and alignment on to its
 * label. Widgets and layouts are appended in call order, so the caller's order is the order on
 * screen.
 */
#include <formkit/dialogs/NxDialogTitle.h>

#include <formkit/dialogs/NxWindowTitleLabel.h>

#include <QHBoxLayout>

namespace NXGUI {

NxDialogTitle::NxDialogTitle(QWidget* parent) : NxBaseWindowTitle(parent)
{
    // Lets the skin paint the bar's background.
    setAttribute(Qt::WA_StyledBackground, true);
    m_pTitleLabel = new NxWindowTitleLabel(this);
    m_pTitleLabel->setObjectName(QStringLiteral("pTitleLabel"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The label takes the spare width, which pushes everything added after it to the right end.
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(0);
    m_pTitleLabel->setSizePolicy(policy);
    m_pLayout = new QHBoxLayout(this);
    m_pLayout->addWidget(m_pTitleLabel);
}

NxDialogTitle::~NxDialogTitle() = default;

void NxDialogTitle::SetTitleText(const QString& text)
{
    m_pTitleLabel->SetTitleText(text);
}

QString NxDialogTitle::TitleText() const
{
    return m_pTitleLabel->TitleText();
}

void NxDialogTitle::SetTitleAlignment(Qt::Alignment alignment)
{
    m_pTitleLabel->setAlignment(alignment);
}

void NxDialogTitle::AddWidget(QWidget* widget)
{
    // The layout makes the bar the widget's parent, so the bar deletes it.
    m_pLayout->addWidget(widget);
}

void NxDialogTitle::AddLayout(QLayout* layout)
{
    m_pLayout->addLayout(layout);
}

void NxDialogTitle::SetContentsMargins(int left, int top, int right, int bottom)
{
    m_pLayout->setContentsMargins(left, top, right, bottom);
}

void NxDialogTitle::SetSpacing(int spacing)
{
    m_pLayout->setSpacing(spacing);
}

} // namespace NXGUI
