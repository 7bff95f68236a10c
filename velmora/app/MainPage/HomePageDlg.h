#pragma once
// Home page of the main window (plain stand-in): one button per application page.
#include <QWidget>

namespace nsPlatSvrMgr {
class CPlatSvrMgr;
}

class HomePageDlg : public QWidget {
    Q_OBJECT
public:
    HomePageDlg(QWidget* parent, const QString& appsPath, bool showText);

    // Name and logo of the application with this page index; empty when none has it.
    void GetAppInfo(int index, QString& name, QString& logo) const;
    // The pre-plan area needs the module loader; the stand-in has none.
    void CreatePrePlanArea(nsPlatSvrMgr::CPlatSvrMgr* svrMgr);

signals:
    void sgTransAppIndex(int index);

private:
    struct App {
        int index;
        QString name;
        QString logo;
    };
    QList<App> m_apps;
};
