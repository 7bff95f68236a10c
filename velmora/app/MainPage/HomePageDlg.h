#pragma once
// Page 0 of the main window: the row of application buttons read from the skin's
// application list in the top half; the bottom half holds the home-page pre-plans.
#include <QMap>
#include <QString>
#include <QWidget>

class CMainPrePlanDlg;
class QHBoxLayout;
class QVBoxLayout;
struct tagAppInfo;

namespace nsPlatSvrMgr {
class CPlatSvrMgr;
}

struct tagAppBtn {
    QString btnText;
    QString logoPath;
};

class HomePageDlg : public QWidget {
    Q_OBJECT
public:
    // strCfgPath names the light skin's list; the dark skin reads "Apps_Dark.xml" beside it.
    HomePageDlg(QWidget* parent, const QString& strCfgPath, bool bShowText);

    bool loadAppsInfo(const QString& path, QString& error);
    // Tab text and logo of the application with this page index; empty when none has it.
    QString getAppName(int index) const;
    QString getAppLogo(int index) const;
    // Builds the pre-plan area in the bottom half once the modules are loaded;
    // a null loader builds nothing.
    void initPrePlanDlg(nsPlatSvrMgr::CPlatSvrMgr* pSvrMgr);
    CMainPrePlanDlg* prePlanArea() const { return m_pPrePlanDlg; }

    QString appsCfgPath() const { return m_strAppsCfgPath; }
    QWidget* buttonArea() const { return m_pBtnWidget; }

signals:
    void sgTransAppIndex(int nIndex);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void addButton(const tagAppInfo& app);

    bool m_bShowText;
    QVBoxLayout* m_pMainLayout = nullptr;
    QHBoxLayout* m_pBtnLayout = nullptr;
    QWidget* m_pBtnWidget = nullptr;
    QString m_strAppsCfgPath;
    QMap<int, tagAppBtn> m_mapApps;
    CMainPrePlanDlg* m_pPrePlanDlg = nullptr;
};
