#include "HomePageDlg.h"

#include <QGridLayout>
#include <QPushButton>

HomePageDlg::HomePageDlg(QWidget* parent, const QString& /*appsPath*/, bool showText) : QWidget(parent)
{
    setObjectName("HomePageDlg");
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

void HomePageDlg::CreatePrePlanArea(nsPlatSvrMgr::CPlatSvrMgr* /*svrMgr*/)
{
}
