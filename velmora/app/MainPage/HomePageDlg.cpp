/*
 * Fills the home page with a button for each application in the skin's list and passes a pressed
 * button's index on as a page number. The constructor picks the list by skin and loads it, so tab
 * names and logos can be asked for as soon as the page exists. The pre-plan area is added later by
 * initPrePlanDlg, because it takes its context from the service bus. The two halves are placed by
 * geometry, not by a layout, so resizeEvent has to place both again.
 */
#include "HomePageDlg.h"

#include "AppsFile.h"
#include "MainPrePlan/MainPrePlanDlg.h"
#include "ToolButton.h"

#include <formkit/base/CommonFun.h>
#include <foundation/Log.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

#include <new>

HomePageDlg::HomePageDlg(QWidget* parent, const QString& strCfgPath, bool bShowText)
    : QWidget(parent), m_bShowText(bShowText),
      m_strAppsCfgPath(AppsFileForSkin(strCfgPath, NXGUI::CommonFun::GetSkinType() == NXGUI::SKIN_TYPE_DARK))
{
    setObjectName("HomePageDlg");
    m_pMainLayout = new QVBoxLayout;
    m_pBtnLayout = new QHBoxLayout;
    m_pBtnWidget = new QWidget(this);
    m_pBtnWidget->setObjectName("HomePageApps");
    m_pBtnWidget->setLayout(m_pBtnLayout);

    QString error;
    if (!loadAppsInfo(m_strAppsCfgPath, error))
        Foundation::Log(Foundation::LogLevel::Error, "[ERROR]loadAppsInfo err %s\n", error.toLocal8Bit().constData());

    m_pBtnLayout->setSpacing(0);
    m_pBtnLayout->setContentsMargins(0, 0, 0, 0);
    setMouseTracking(true);
    setLayout(m_pMainLayout);
}

bool HomePageDlg::loadAppsInfo(const QString& path, QString& error)
{
    std::vector<tagAppInfo> apps;
    // The whole list is read before the first button is made, so a failed read adds no buttons.
    // The constructor only logs the failure and the page still opens.
    if (!ReadAppsFile(path, &apps, &error))
        return false;
    for (const tagAppInfo& app : apps)
        addButton(app);
    return true;
}

void HomePageDlg::addButton(const tagAppInfo& app)
{
    auto* button = new ToolButton(m_pBtnWidget);
    connect(button, &ToolButton::sgSendBtnIndex, this, &HomePageDlg::sgTransAppIndex);
    button->setIndex(app.index);
    if (m_bShowText) {
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setText(app.btnText);
    }
    button->setIconSize(QSize(app.iconWith, app.iconHeigth));
    button->setIconPath(app.iconPath);
    button->setLogoPath(app.logoPath);
    button->setFixedSize(app.btnWith, app.btnHeigth);
    button->setObjectName(app.strName);
    m_pBtnLayout->addWidget(button);
    // For the tab the first application of an index wins; later ones still get buttons.
    if (!m_mapApps.contains(app.index))
        m_mapApps.insert(app.index, tagAppBtn{app.btnText, app.logoPath});
}

QString HomePageDlg::getAppName(int index) const
{
    // value() gives a default record for an unknown index and, unlike operator[] on a changeable
    // map, adds nothing to the map.
    return m_mapApps.value(index).btnText;
}

QString HomePageDlg::getAppLogo(int index) const
{
    return m_mapApps.value(index).logoPath;
}

void HomePageDlg::initPrePlanDlg(nsPlatSvrMgr::CPlatSvrMgr* pSvrMgr)
{
    // The area is built once; a later call leaves the existing one alone.
    if (!pSvrMgr || m_pPrePlanDlg)
        return;
    nsPlatSvrMgr::CSvrBus* bus = pSvrMgr->GetSvrBus();
    m_pPrePlanDlg = new (std::nothrow) CMainPrePlanDlg(bus ? bus->GetContext() : nullptr, this);
    if (!m_pPrePlanDlg) {
        Foundation::Log(Foundation::LogLevel::Info, "[ERR][%s][%s] - new MainPrePlanDlg failed", __FILE__, __FILE__);
        return;
    }
    // The page may already have its final size, so the area is placed here and not only in
    // resizeEvent. Both use the same halving: at a height of 601 the buttons take rows 0 to 299
    // and the area rows 300 to 599.
    m_pPrePlanDlg->setGeometry(0, height() / 2, width(), height() / 2);
    m_pPrePlanDlg->show();
}

void HomePageDlg::resizeEvent(QResizeEvent* event)
{
    m_pBtnWidget->setGeometry(0, 0, width(), height() / 2);
    if (m_pPrePlanDlg)
        m_pPrePlanDlg->setGeometry(0, height() / 2, width(), height() / 2);
    QWidget::resizeEvent(event);
}

void HomePageDlg::paintEvent(QPaintEvent*)
{
    // Through the style, so that the skin's style sheet paints the page.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
