#include "MainMenu.h"

#include "AboutDialog.h"
#include "MainDlg.h"
#include "QtWordsAside.h"

#include <chronica/QOperatorDB.h>
#include <formkit/base/CommonFun.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <foundation/Log.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QUrl>
#include <QWidgetAction>

namespace {
const char kItemRules[] = "QMenu::item{padding:0px 40px 0px 30px;height:30px;margin-left:6px;}"
                          "QMenu::item:selected:enabled{background:#6995ec;color:white;}"
                          "QMenu::item:selected:!enabled{background:#DCDCDC;color:gray;}"
                          "QMenu::separator{height:1px;background:#e5ecfa;margin:2px 0px 2px 0px;}"
                          "QMenu::indicator{padding:10px;}";

// Qt says in English on the console when it finds no launcher for a file; the
// operator is told in the program's own box, so Qt's words go to the log only.
bool OpenWithoutConsoleWords(const QUrl& url)
{
    QtWordsAside aside;
    return QDesktopServices::openUrl(url);
}
} // namespace

MainMenu::MainMenu(QWidget* parent) : QMenu(parent)
{
    const bool dark = NXGUI::CommonFun::GetSkinType() == NXGUI::SKIN_TYPE_DARK;
    setStyleSheet(QString(dark ? "QMenu{background:#515151;border:1px solid #626262;color:#e6e6e6;}"
                               : "QMenu{background:#f7f9ff;border:1px solid #eef1fa;}") +
                  kItemRules);

    m_pUserAction = new QWidgetAction(this);
    m_pUserAction->setVisible(false);
    m_pSkinAction = new QAction(this);
    m_pSkinAction->setVisible(false);
    m_pAboutAction = new QAction(this);
    m_pAboutAction->setObjectName("AboutAction");
    m_pExitAction = new QAction(this);
    m_pExitAction->setObjectName("ExitAction");
    m_pHelpAction = new QAction(this);
    m_pHelpAction->setObjectName("HelpAction");
    m_pUserLabel = new QLabel(this);
    m_pUserLabel->hide();
    m_pUserLabel->setAlignment(Qt::AlignJustify);
    m_pUserLabel->setFont(QFont("Arial", 15, QFont::Bold));
    m_pUserAction->setDefaultWidget(m_pUserLabel);

    addAction(m_pUserAction);
    addSeparator();
    addAction(m_pSkinAction);
    addSeparator();
    addAction(m_pHelpAction);
    addAction(m_pAboutAction);
    addSeparator();
    addAction(m_pExitAction);
    m_pExitAction->setIcon(QIcon(dark ? ":/MainPage/User_exit.svg" : ":/MainPage/MenuExit.svg"));
    m_pAboutAction->setIcon(QIcon(dark ? ":/MainPage/User_about.svg" : ":/MainPage/MenuAbout.svg"));
    m_pHelpAction->setIcon(QIcon(dark ? ":/MainPage/User_help.svg" : ":/MainPage/MenuHelp.svg"));

    for (QAction* action :
         {static_cast<QAction*>(m_pUserAction), m_pSkinAction, m_pAboutAction, m_pExitAction, m_pHelpAction})
        connect(action, &QAction::triggered, this, &MainMenu::showPage);

    m_pSkinAction->setText(tr("Change Skin"));
    m_pAboutAction->setText(tr("About Us"));
    m_pExitAction->setText(tr("Exit"));
    m_pHelpAction->setText(tr("Help"));
    setObjectName("menu");
    setUserName("Admin");
}

void MainMenu::setUserName(const QString& name)
{
    m_pUserLabel->setText(" Hi, " + name);
}

QString MainMenu::HelpFilePath()
{
    return QCoreApplication::applicationDirPath() + "/manual.pdf";
}

void MainMenu::showPage()
{
    QObject* action = sender();
    if (action == m_pAboutAction) {
        QAboutDialog dialog(nullptr);
        dialog.moveToCenterOf(GetMainDlg());
        dialog.exec();
    } else if (action == m_pExitAction) {
        // A failing insert does not stop the log-out.
        QOperatorDB::GetInstance()->insertTable(E_LOG_SYS, tr("Cancel").toLocal8Bit().constData());
        emit sgExit();
    } else if (action == m_pHelpAction) {
        OpenManual();
    }
}

void MainMenu::OpenManual()
{
    // Without a manual or a viewer for it the operator is told where the manual is
    // looked for, rather than seeing nothing happen.
    const QString path = HelpFilePath();
    QString problem;
    if (!QFileInfo(path).isFile())
        problem = tr("The manual %1 cannot be found.");
    else if (!OpenWithoutConsoleWords(QUrl::fromLocalFile(path)))
        problem = tr("No viewer could open the manual %1.");
    // The path wraps only between its folders: a word joiner after each hyphen
    // keeps a name such as "work-tree" whole.
    const QString shown = QDir::toNativeSeparators(path).replace('-', QStringLiteral("-\u2060"));
    if (!problem.isEmpty())
        NXGUI::NxMessageBox::ShowInformation(nullptr, QObject::tr("Prompt"), problem.arg(shown),
                                             NXGUI::NxMessageBox::Ok);
}
