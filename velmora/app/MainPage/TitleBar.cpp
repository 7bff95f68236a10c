/*
 * Builds the bar's buttons and layouts, then handles module tabs and the window's show state.
 * ChangePage makes a tab on first use and shows the same widget again later; the tab's own signals
 * return through the two sltRecive slots, which find it by sender(). These three share m_mapTabs,
 * m_lstOpenOrder and m_nCurIndex, where 0 stands for home and -1 for no page yet. Page switches
 * are only announced by signals, while the show state is changed directly on the parent widget.
 */
#include "TitleBar.h"

#include "ModuleButton.h"
#include "PicLable.h"
#include "SkinWidget.h"
#include "SystemConfig.h"

#include <formkit/base/NxSetting.h>
#include <formkit/inputs/PicButton.h>

#include <QHBoxLayout>
#include <QMouseEvent>

namespace {
const char kGroup[] = "MainDlgStatus";
const char kMaxKey[] = "IsMainDlgMax";

PicButton* MakeButton(QWidget* parent, const char* name, const QString& picture)
{
    auto* button = new PicButton(parent);
    button->setObjectName(name);
    button->setPicName(picture);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
} // namespace

CTitleBar::CTitleBar(QWidget* parent) : QWidget(parent)
{
    m_pLogo = new PicLable(this);
    m_pLogo->setObjectName("TitleLogo");
    m_pLogo->setPicture(":/MainPage/MainLogo");
    m_pHomeBtn = MakeButton(this, "HomeButton", ":/MainPage/MainHome");
    m_pSettingBtn = MakeButton(this, "SettingButton", ":/MainPage/MainSetting");
    m_pSettingBtn->setStatusTip(tr("Setting"));
    m_pSkinBtn = MakeButton(this, "SkinButton", ":/MainPage/MainSkin");
    m_pSkinBtn->setToolTip(tr("Skin"));
    m_pUserBtn = MakeButton(this, "UserButton", ":/MainPage/MainUser");
    m_pUserBtn->setToolTip(tr("Menu"));
    m_pMinBtn = MakeButton(this, "MinButton", ":/MainPage/MainMinimize");
    m_pMinBtn->setToolTip(tr("Minimize"));
    m_pMaxBtn = MakeButton(this, "MaxButton", ":/MainPage/MainMaximize");
    m_pMaxBtn->setToolTip(tr("Maximize"));
    m_pCloseBtn = MakeButton(this, "CloseButton", ":/MainPage/MainClose");
    m_pCloseBtn->setToolTip(tr("Close"));

    m_pMainLayout = new QHBoxLayout(this);
    m_pMainLayout->setContentsMargins(0, 0, 0, 0);
    // Has no parent yet: addLayout below hands it to the main layout, so tabs added later appear
    // after the home button.
    m_pTabLayout = new QHBoxLayout;
    m_pTabLayout->setContentsMargins(0, 0, 0, 0);
    m_pTabLayout->setSpacing(20);
    m_pMainLayout->addWidget(m_pLogo, 0, Qt::AlignVCenter);
    m_pMainLayout->addWidget(m_pHomeBtn, 5, Qt::AlignVCenter);
    m_pMainLayout->addLayout(m_pTabLayout);
    m_pMainLayout->setSpacing(20);
    m_pMainLayout->setContentsMargins(5, 3, 0, 0);
    m_pMainLayout->addStretch();
    m_pMainLayout->addSpacing(5);
    // The order of this list is the order of the buttons from left to right.
    for (PicButton* button : {m_pSettingBtn, m_pSkinBtn, m_pUserBtn, m_pMinBtn, m_pMaxBtn, m_pCloseBtn})
        m_pMainLayout->addWidget(button, 0, Qt::AlignVCenter);
    m_pMainLayout->addSpacing(5);

    connect(m_pSettingBtn, &PicButton::clicked, this, &CTitleBar::sltShowSystemConfig);
    connect(m_pHomeBtn, &PicButton::clicked, this, &CTitleBar::sltShowHomePage);
    connect(m_pSkinBtn, &PicButton::clicked, this, &CTitleBar::sltChangeSkin);
    connect(m_pUserBtn, &PicButton::clicked, this, &CTitleBar::showMainMenu);
    connect(m_pMinBtn, &PicButton::clicked, this, &CTitleBar::sltShowSmall);
    connect(m_pMaxBtn, &PicButton::clicked, this, &CTitleBar::sltShowMaxRestore);
    // Without a parent there is no receiver, so the close button is left unconnected.
    if (parent)
        connect(m_pCloseBtn, &PicButton::clicked, parent, &QWidget::close);

    // Seeds a missing stored state as maximised; a value already stored is kept.
    InitMaxState(true);
}

CTitleBar::~CTitleBar()
{
    // The state at exit is the one the bar last showed.
    SaveMaxState(m_bMax);
}

void CTitleBar::InitMaxState(bool bMax)
{
    NXGUI::NxSetting* settings = NXGUI::NxSetting::GetInstance();
    if (!settings->contains(QString("%1/%2").arg(kGroup, kMaxKey)))
        SaveMaxState(bMax);
}

void CTitleBar::SaveMaxState(bool bMax)
{
    // A state the disk does not take is logged by the write; the window stays as it is.
    NXGUI::NxSetting::GetInstance()->WriteValue(kGroup, kMaxKey, bMax ? 1 : 0);
}

void CTitleBar::ShowMaxState()
{
    if (QWidget* window = parentWidget())
        window->showMaximized();
    // The bar's own record, set even without a parent; the toggle and the destructor read this and
    // not the window.
    m_bMax = true;
    m_pMaxBtn->setPicName(":/MainPage/MainRecovery");
    m_pMaxBtn->setToolTip(tr("Restore"));
}

void CTitleBar::ShowNormalState()
{
    if (QWidget* window = parentWidget())
        window->showNormal();
    m_bMax = false;
    m_pMaxBtn->setPicName(":/MainPage/MainMaximize");
    m_pMaxBtn->setToolTip(tr("Maximize"));
}

void CTitleBar::RestoreShowState()
{
    // A missing key reads as 1. Any other number, or text that is no number, gives the normal
    // state.
    if (NXGUI::NxSetting::GetInstance()->ReadValue(kGroup, kMaxKey, 1).toInt() == 1)
        ShowMaxState();
    else
        ShowNormalState();
}

void CTitleBar::sltShowMaxRestore()
{
    if (m_bMax)
        ShowNormalState();
    else
        ShowMaxState();
}

void CTitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        sltShowMaxRestore();
    QWidget::mouseDoubleClickEvent(event);
}

void CTitleBar::sltShowSmall()
{
    if (QWidget* window = parentWidget())
        window->showMinimized();
}

void CTitleBar::sltShowHomePage()
{
    emit sgShowHomePage(0);
}

void CTitleBar::sltShowSystemConfig()
{
    // Lives on the stack: exec returns only once the dialog is closed, and the dialog is destroyed
    // with this call.
    QSystemConfig dialog(this);
    dialog.moveToCenterOf(window());
    dialog.exec();
}

void CTitleBar::sltChangeSkin()
{
    // Made on the first click and reused afterwards; only the position is worked out anew each
    // time.
    if (!m_pSkinWidget) {
        m_pSkinWidget = new SkinWidget(this);
        m_pSkinWidget->setOpener(m_pSkinBtn);
    }
    const QPoint corner = m_pSkinBtn->mapToGlobal(m_pSkinBtn->rect().bottomRight());
    // With the button's corner at global (1000, 40) the panel starts at (900, 50) and is 120 wide,
    // so it reaches about 20 pixels past the button's right edge.
    m_pSkinWidget->setGeometry(corner.x() - 100, corner.y() + 10, 120, 80);
    m_pSkinWidget->setTriangleLeft(80);
    m_pSkinWidget->show();
}

void CTitleBar::setTabSelected(int index, bool selected)
{
    // An index without a tab yields null and is ignored, so callers may pass 0 for home or the
    // initial -1.
    if (ModuleButton* tab = m_mapTabs.value(index))
        tab->setSelected(selected);
}

void CTitleBar::ChangePage(int nIndex, QString strName, QString strLogo)
{
    // The tab slots set m_nCurIndex before they emit, so a ChangePage call for the page they have
    // just chosen ends here.
    if (nIndex == m_nCurIndex)
        return;
    // Home has no tab: the highlight is cleared, while the open tabs stay visible and keep their
    // order.
    if (nIndex == 0) {
        setTabSelected(m_nCurIndex, false);
        m_nCurIndex = 0;
        return;
    }
    // A tab that is still open keeps its place; one closed earlier goes to the end. After opening
    // 1, 2, 3, closing 1 and opening it again the list is 2, 3, 1, though the widget keeps its old
    // place in the layout.
    if (!m_lstOpenOrder.contains(nIndex))
        m_lstOpenOrder.append(nIndex);
    if (m_nCurIndex != 0)
        setTabSelected(m_nCurIndex, false);
    // A known tab is shown again as it was made; strName and strLogo count only when the tab is
    // created.
    if (ModuleButton* tab = m_mapTabs.value(nIndex)) {
        tab->setSelected(true);
        tab->show();
        m_nCurIndex = nIndex;
        return;
    }
    auto* tab = new ModuleButton(strName, strLogo, this);
    tab->setObjectName(QString("ModuleTab%1").arg(nIndex));
    connect(tab, &ModuleButton::SignalClose, this, &CTitleBar::sltReciveCloseBtn);
    connect(tab, &ModuleButton::SignalReleased, this, &CTitleBar::sltReciveReleaseBtn);
    // Both slots identify the page by this index, so it must be set before the tab can be clicked.
    tab->setIndex(nIndex);
    m_pTabLayout->addWidget(tab, 0, Qt::AlignVCenter);
    m_mapTabs.insert(nIndex, tab);
    tab->show();
    tab->setSelected(true);
    m_nCurIndex = nIndex;
}

void CTitleBar::sltReciveReleaseBtn()
{
    auto* tab = qobject_cast<ModuleButton*>(sender());
    if (!tab)
        return;
    const int index = tab->index();
    // Zero and below are not module pages, and a click on the current tab has nothing to switch.
    if (index <= 0 || index == m_nCurIndex)
        return;
    tab->setSelected(true);
    setTabSelected(m_nCurIndex, false);
    m_nCurIndex = index;
    emit sgnchangePage(index);
}

void CTitleBar::sltReciveCloseBtn()
{
    auto* tab = qobject_cast<ModuleButton*>(sender());
    if (!tab)
        return;
    const int index = tab->index();
    const int k = m_lstOpenOrder.indexOf(index) + 1; // 1-based; 0 when not open
    const int n = m_lstOpenOrder.size();
    tab->setSelected(false);
    if (k == 0)
        return;
    // The last open tab has no neighbour. m_nCurIndex is left alone here: the signal below carries
    // 0, and ChangePage(0) is what resets it.
    if (n == 1) {
        tab->hide();
        m_lstOpenOrder.removeAll(index);
    } else {
        // The following tab takes over, or the previous one when the last in the list closes. With
        // 4, 7, 9 open, closing 7 gives k = 2 and at(2) = 9; closing 9 gives k = 3 = n and at(1) =
        // 7. This must run before removeAll shifts the positions.
        const int neighbour = k == n ? m_lstOpenOrder.at(k - 2) : m_lstOpenOrder.at(k);
        setTabSelected(neighbour, true);
        if (m_nCurIndex != index && m_nCurIndex != neighbour)
            setTabSelected(m_nCurIndex, false);
        tab->hide();
        m_lstOpenOrder.removeAll(index);
        m_nCurIndex = neighbour;
    }
    // Despite its name the signal also carries a module page: the neighbour's index while tabs
    // remain, 0 for home otherwise.
    emit sgShowHomePage(m_lstOpenOrder.isEmpty() ? 0 : m_nCurIndex);
}
