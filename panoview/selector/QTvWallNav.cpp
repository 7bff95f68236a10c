/*
 * Keeps one wall's identity and shows its state on a checkable button with a shadow line. A click
 * goes out as sgnTVWallShow with the stored ids and the full name. Checked and current are
 * separate marks: SetSelectedState changes the look, SetCurrent the mark that the selector
 * searches for.
 */
#include "QTvWallNav.h"

#include <formkit/base/ShadowEffect.h>
#include <foundation/Log.h>

#include <QFontMetrics>
#include <QGridLayout>
#include <QMutexLocker>
#include <QPushButton>

namespace {

constexpr int kNameWidth = 100;

} // namespace

QTvWallNav::QTvWallNav(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    resize(183, 57);
    auto* layout = new QGridLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pButton = new QPushButton(this);
    m_pButton->setObjectName("btnTvWall");
    m_pButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_pButton->setCheckable(true);
    m_pButton->setMinimumWidth(115);
    m_pButton->setMaximumHeight(115);
    layout->addWidget(m_pButton, 0, 0);
    connect(m_pButton, &QPushButton::clicked, this, &QTvWallNav::OnBtnClicked);

    m_pShadow = new ShadowEffect(QColor(24, 144, 255, 255), 8, ShadowEffect::Frame(2), true, 80);
    m_pShadow->attachWidget(m_pButton);
    m_pShadow->setValidRect(QRect(1, 52, 120, 2));
    m_pShadow->raise();
}

// Cuts the label only; the tooltip carries the full name. TextShowMnemonic measures the text as
// the button draws it, with an ampersand taken as a shortcut mark.
void QTvWallNav::ShowName(const QString& name)
{
    const QFontMetrics metrics(m_pButton->font());
    m_pButton->setText(metrics.elidedText(name, Qt::ElideRight, kNameWidth, Qt::TextShowMnemonic));
    m_pButton->setToolTip(name);
}

void QTvWallNav::SetTvWallInfo(const TvWallNavInfo_t& info)
{
    m_devId = info.devId;
    m_layoutId = info.layoutId;
    m_bEnabled = info.enabled;
    m_order = info.Order();
    m_strName = QString::fromLocal8Bit(info.name.c_str());
    ShowName(m_strName);
}

void QTvWallNav::SetTvWallName(const QString& name)
{
    if (name == m_strName)
        return;
    ShowName(name);
    m_strName = name;
}

void QTvWallNav::SetSelectedState(bool checked, bool shadowVisible)
{
    QMutexLocker lock(&m_mutex);
    m_bChecked = checked;
    Foundation::Console(" tvWallName:%s, Checked: %d \n", m_strName.toLocal8Bit().constData(), checked ? 1 : 0);
    // Setting the state from code doesn't emit clicked, so this cannot lead back into
    // OnBtnClicked.
    m_pButton->setChecked(checked);
    m_pShadow->setDefaultVisible(shadowVisible);
}

void QTvWallNav::SetCurrent(bool current)
{
    m_bCurrent = current;
    update();
}

// Qt has already toggled the button by now, so a click on a checked one would leave it unchecked
// without this reset. The current mark is set before the signal, so receivers already find it;
// marks on other buttons are left to the selector.
void QTvWallNav::OnBtnClicked()
{
    m_pButton->setChecked(true);
    m_bCurrent = true;
    emit sgnTVWallShow(m_devId, m_layoutId, m_strName);
}
