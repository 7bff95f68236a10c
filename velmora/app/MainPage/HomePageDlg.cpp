#include "HomePageDlg.h"

#include <formkit/base/CommonFun.h>

#include <QGridLayout>
#include <QPushButton>

namespace {
// The page's own colours, one set per skin type, so that the buttons and texts stay
// readable on the dark skin as on the light one.
const char* const kDarkStyle =
    "#HomePageDlg { background-color: #1d1d1d; }"
    "#HomePageDlg QPushButton { color: #dde3ea; background-color: #242932; border: 1px solid #3a424e;"
    " border-radius: 4px; font-size: 14px; }"
    "#HomePageDlg QPushButton:hover { background-color: #2f3641; border-color: #2f8cf0; }"
    "#HomePageDlg QPushButton:pressed { background-color: #1f4f80; }";
const char* const kLightStyle =
    "#HomePageDlg { background-color: #ffffff; }"
    "#HomePageDlg QPushButton { color: #333333; background-color: #f4f6f9; border: 1px solid #c9d1dc;"
    " border-radius: 4px; font-size: 14px; }"
    "#HomePageDlg QPushButton:hover { background-color: #e8eef6; border-color: #2f8cf0; }"
    "#HomePageDlg QPushButton:pressed { background-color: #d5e3f5; }";
} // namespace

HomePageDlg::HomePageDlg(QWidget* parent, const QString& /*appsPath*/, bool showText) : QWidget(parent)
{
    setObjectName("HomePageDlg");
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(NXGUI::CommonFun::GetSkinType() == NXGUI::SKIN_TYPE_DARK ? kDarkStyle : kLightStyle);
    m_apps = {{1, tr("TV wall"), ":/MainPage/AppTvWall"},
              {2, tr("Room equipment"), ":/MainPage/AppEnvironment"},
              {4, tr("Device manager"), ":/MainPage/AppDevManager"}};
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(24);
    int column = 0;
    for (const App& app : m_apps) {
        auto* button = new QPushButton(showText ? app.name : QString(), this);
        button->setObjectName(QString("AppButton%1").arg(app.index));
        button->setIcon(QIcon(app.logo));
        button->setIconSize(QSize(64, 64));
        button->setMinimumSize(180, 140);
        const int index = app.index;
        connect(button, &QPushButton::clicked, this, [this, index] { emit sgTransAppIndex(index); });
        layout->addWidget(button, 0, column++, Qt::AlignTop);
    }
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(column, 1);
}

void HomePageDlg::GetAppInfo(int index, QString& name, QString& logo) const
{
    name.clear();
    logo.clear();
    for (const App& app : m_apps) {
        if (app.index == index) {
            name = app.name;
            logo = app.logo;
            return;
        }
    }
}

void HomePageDlg::CreatePrePlanArea(nsPlatSvrMgr::CPlatSvrMgr* /*svrMgr*/) {}
