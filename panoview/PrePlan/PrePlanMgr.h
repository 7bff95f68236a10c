#pragma once

// The page's pre-plan manager and the plan panel of each wall.
//
// CTVWallPrePlanMgr (one per page) keeps one CTVWallPrePlan per wall shown,
// keyed by (device id, wall name), hands the panel's widget to the page, and
// relays to the page the plan loads of every panel and the tour state of the
// shown wall's panel. CTVWallPrePlan (one per wall) holds the folding bar with
// the video, additional and combined pages and the tour section, the wall's
// plan cache, and asks for the wall's plans each time it is handed out.
// GUI thread only.

#include "PrePlanModules.h"
#include "module/PanoviewMetaTypes.h"

#include <services/tvwall/IPrePlan.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class CPrePlanCache;
class CPrePlanDlg;
class CPrePlanTourDlg;
class FolderBar;
class QWidget;

class CTVWallPrePlan : public QObject {
    Q_OBJECT
public:
    explicit CTVWallPrePlan(int deviceClass, QObject* parent = nullptr);
    ~CTVWallPrePlan() override;

    bool init(int deviceClass);
    // Stores the ids, asks for the wall's plans and returns the folding bar
    // (null when the set-up failed).
    QWidget* loadPrePlanWidget(long devId, int wallId, QString& errorText);
    bool stopPrePlanTour();

    // The pages of the panel (null when absent) and its cache.
    CPrePlanDlg* videoPage() const { return m_pVideoDlg; }
    CPrePlanDlg* addtionPage() const { return m_pAddtionDlg; }
    CPrePlanDlg* combinePage() const { return m_pCombineDlg; }
    // The pages that exist, video first.
    std::vector<CPrePlanDlg*> pages() const;
    CPrePlanTourDlg* tourEditor() const { return m_pTourDlg; }
    CPrePlanCache* cache() const { return m_pCache; }
    FolderBar* folderBar() const { return m_pFolderBar; }
    long deviceId() const { return m_lDeviceID; }
    int wallId() const { return m_nTVWallID; }
    bool isTouring() const { return m_bTouring; }

signals:
    void sgSendTourInfo1(int TourStatus, long nDevID, int tvwallID, QString strPrePlanName);
    void sgnLoadPrePlan(long deviceID, int tvwallID, std::vector<Panolink::TVWallScene_t> scenes);

private slots:
    void sltDealWithGetPrePlanDetails(Panolink::IPrePlan::GetPrePlanDetailsEvent event);
    void sltDealWithGetPrePlanTour(Panolink::IPrePlan::GetPrePlanTourEvent event);
    void sltDealWithGetPrePlanTourStatus(Panolink::IPrePlan::GetPrePlanTourStatusEvent event);

private:
    void destroyParts();

    CPrePlanDlg* m_pVideoDlg = nullptr;
    CPrePlanDlg* m_pAddtionDlg = nullptr;
    CPrePlanDlg* m_pCombineDlg = nullptr;
    CPrePlanTourDlg* m_pTourDlg = nullptr;
    CPrePlanCache* m_pCache = nullptr;
    FolderBar* m_pFolderBar = nullptr;
    long m_lDeviceID = 0;
    int m_nTVWallID = 0;
    bool m_bTouring = false;
    bool m_bReady = false;
    // The wall's plan lists asked and answered so far: answered in asking
    // order, so the n-th answer is the n-th ask's.
    int m_nListsAsked = 0;
    int m_nListsAnswered = 0;
};

class CTVWallPrePlanMgr : public QObject {
    Q_OBJECT
public:
    explicit CTVWallPrePlanMgr(QObject* parent = nullptr);
    ~CTVWallPrePlanMgr() override;

    QWidget* getPrePlanWidget(long devId, int wallId, const QString& wallName, int deviceClass, QString& errorText);
    bool removePrePlan(long devId, const QString& wallName);
    bool stopPrePlanTour(long devId, const QString& wallName);
    // Names and control ids of every plan of the current wall: video, then
    // additional, then combined page.
    QStringList getAllPrePlanNames() const;
    QStringList getAllPrePlanCtrIDs() const;

    // The panel of a wall (null when never shown or removed), the current wall.
    CTVWallPrePlan* findPrePlan(long devId, const QString& wallName) const;
    CTVWallPrePlan* currentPrePlan() const;
    int panelCount() const { return static_cast<int>(m_entries.size()); }

signals:
    void sgSendTourInfo(int TourStatus, long nDevID, int tvwallID, QString strPrePlanName);
    // Every wall's tour notices, the walls not shown included.
    void sgWallTourInfo(int TourStatus, long nDevID, int tvwallID, QString strPrePlanName);
    void sgnLoadPrePlan(long deviceID, int tvwallID, std::vector<Panolink::TVWallScene_t> scenes);

private:
    struct Entry {
        long devId = 0;
        QString wallName;
        CTVWallPrePlan* panel = nullptr;
    };
    void moveTourRelay(long devId, const QString& wallName, CTVWallPrePlan* panel);
    // One list over the current wall's pages, video first.
    QStringList collectFromPages(QStringList (CPrePlanDlg::*read)() const) const;

    long m_lCurDeviceID = 0;
    QString m_strCurWallName;
    std::vector<Entry> m_entries;
};
