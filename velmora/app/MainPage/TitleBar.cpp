#include "TitleBar.h"

#include <formkit/base/NxSetting.h>

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace {
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text, const QString& tip)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setFlat(true);
    button->setFixedSize(36, 30);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
} // namespace

CTitleBar::CTitleBar(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 4, 0);
    layout->setSpacing(2);

    auto* logo = new QLabel(this);
    logo->setObjectName("TitleLogo");
    logo->setPixmap(QIcon(":/MainPage/AppIco").pixmap(26, 26));
    layout->addWidget(logo);
    auto* title = new QLabel("Velmora", this);
    title->setObjectName("TitleText");
    title->setStyleSheet("color: #e6e6e6; font-size: 15px; font-weight: bold;");
    layout->addWidget(title);

    QPushButton* home = MakeButton(this, "HomeButton", QString(), tr("Home"));
    home->setIcon(QIcon(":/MainPage/Home"));
    layout->addWidget(home);
    m_pPageLabel = new QLabel(this);
    m_pPageLabel->setObjectName("PageName");
    m_pPageLabel->setStyleSheet("color: #e6e6e6;");
    layout->addWidget(m_pPageLabel);
    layout->addStretch(1);

    QPushButton* menu = MakeButton(this, "MenuButton", QString(), tr("Menu"));
    menu->setIcon(QIcon(":/MainPage/Menu"));
    QPushButton* minimize = MakeButton(this, "MinButton", QString(), tr("Minimize"));
    minimize->setIcon(QIcon(":/MainPage/MainMinimize"));
    m_pMaxButton = MakeButton(this, "MaxButton", QString(), tr("Maximize"));
    m_pMaxButton->setIcon(QIcon(":/MainPage/MainMaximize"));
    QPushButton* close = MakeButton(this, "CloseButton", QString(), tr("Close"));
    close->setIcon(QIcon(":/MainPage/MainClose"));
    for (QPushButton* button : {menu, minimize, m_pMaxButton, close})
        layout->addWidget(button);

    connect(home, &QPushButton::clicked, this, [this] { emit sgShowHomePage(0); });
    connect(menu, &QPushButton::clicked, this, &CTitleBar::showMainMenu);
    connect(minimize, &QPushButton::clicked, this, [this] { window()->showMinimized(); });
    connect(m_pMaxButton, &QPushButton::clicked, this, &CTitleBar::sltMaxOrRestore);
    connect(close, &QPushButton::clicked, this, [this] { window()->close(); });
}

void CTitleBar::UpdateMaxButton(bool maximized)
{
    if (maximized) {
        m_pMaxButton->setIcon(QIcon(":/MainPage/MainRecovery"));
        m_pMaxButton->setToolTip(tr("Restore"));
    } else {
        m_pMaxButton->setIcon(QIcon(":/MainPage/MainMaximize"));
        m_pMaxButton->setToolTip(tr("Maximize"));
    }
}

void CTitleBar::RestoreShowState()
{
    const int max = NXGUI::NxSetting::GetInstance()->ReadValue("MainDlgStatus", "IsMainDlgMax", 1).toInt();
    UpdateMaxButton(max == 1);
    if (max == 1)
        window()->showMaximized();
    else
        window()->showNormal();
}

void CTitleBar::SaveMaxState(bool maximized)
{
    NXGUI::NxSetting* settings = NXGUI::NxSetting::GetInstance();
    settings->WriteValue("MainDlgStatus", "IsMainDlgMax", maximized ? 1 : 0);
    settings->sync();
}

void CTitleBar::sltMaxOrRestore()
{
    const bool maximize = !window()->isMaximized();
    if (maximize)
        window()->showMaximized();
    else
        window()->showNormal();
    UpdateMaxButton(maximize);
    SaveMaxState(maximize);
}

void CTitleBar::ChangePage(int index, const QString& name, const QString& /*logo*/)
{
    m_pPageLabel->setText(index == 0 ? QString() : name);
}
