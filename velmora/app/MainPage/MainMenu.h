#pragma once
// The user menu under the title bar's user button: help, about and log-out (a
// greeting and a skin entry exist but stay hidden).
#include <QMenu>

class QLabel;
class QWidgetAction;

class MainMenu : public QMenu {
    Q_OBJECT
public:
    explicit MainMenu(QWidget* parent = nullptr);

    void setUserName(const QString& name);

    // The help file, opened with the desktop's handler for local files.
    static QString HelpFilePath();

signals:
    void sgExit();

private slots:
    void showPage();

private:
    // Opens the help file; tells the operator its path when it is missing or no viewer opens it.
    void OpenManual();

    QWidgetAction* m_pUserAction = nullptr;
    QAction* m_pSkinAction = nullptr;
    QAction* m_pAboutAction = nullptr;
    QAction* m_pExitAction = nullptr;
    QAction* m_pHelpAction = nullptr;
    QLabel* m_pUserLabel = nullptr;
};
