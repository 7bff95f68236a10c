#pragma once

// The "PlanTour" section of a wall's plan panel: the plans the wall's plan
// tour shows, as tour tiles the operator numbers by clicking, the interval in
// seconds and Start, which sends the numbered plans in their numbers' order
// through the wall's tour notifier. Plans come from the chooser (every plan
// of the wall's cache) or from the tour stored on the device; the list
// follows the plan pages (deleted, renamed, renumbered, overwritten plans).
//
// Order numbers stay unique: removing a numbered tile lowers every number
// above it, given-back ones included, and a stored tour with a gap counts on
// from its highest number. GUI thread only.

#include "module/PanoviewMetaTypes.h"

#include <services/tvwall/PrePlanRecords.h>

#include <QList>
#include <QString>
#include <QWidget>

#include <set>

class CPlanTourSelectorDlg;
class CPrePlanCache;
class CPrePlanTourNotice;
class CPrePlanTourThumbNailDlg;
class QBoxLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class CPrePlanTourDlg : public QWidget {
    Q_OBJECT
public:
    // A device stores at most this many plans in a tour.
    static const int kMaxTourPlans = 64;

    explicit CPrePlanTourDlg(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CPrePlanTourDlg() override;

    void setTVWallInfo(long devId, int wallId, CPrePlanCache* cache);
    // Rebuilds the list from a stored tour, numbered in its order.
    bool addTouringThumbNails(const Panolink::PrePlanTour_t& tour);
    bool regPrePalnTourCallBack(long devId, int wallId);
    void setTourRunning(long devId, const QString& interval, bool showInterval);
    CPrePlanTourNotice* getTourNotice() const { return m_pNotice; }
    int getNextOrderNumber();
    void releaseOrderNumber(int n);
    bool addPrePlanTourThumbNail(const Panolink::PrePlanInfo_t& plan, QString& errorText);
    bool delOneThumbNail(const QString& name);

    const QList<CPrePlanTourThumbNailDlg*>& thumbNails() const { return m_listThumbNails; }
    CPlanTourSelectorDlg* selector() const { return m_pSelector; }
    QPushButton* addButton() const { return m_pAddBtn; }
    QPushButton* clearButton() const { return m_pClearBtn; }
    QPushButton* startButton() const { return m_pStartBtn; }
    QLineEdit* intervalEdit() const { return m_pIntervalEdit; }
    long deviceId() const { return m_lDeviceID; }
    int wallId() const { return m_nTVWallID; }

public slots:
    void sltDelPrePlan(QString strPlanName);
    void sltUpdateTourPreplan(int nPrePlanType, QString strPrePlanName, QString strPrePlanCtrID);
    void sltDelTourPreplan(int nPrePlanType, QString strPrePlanName, QString strPrePlanCtrID);
    void sltModifyTourPrePlanName(int nPrePlanType, QString strOldPrePlanName, QString strNewPrePlanName,
                                  QString strPrePlanCtrID);
    // A page's control-id change: a stale id names another task on a platform.
    void sltModifyTourPrePlanCtrID(int nPrePlanType, QString strPrePlanName, QString strOldCtrID,
                                   QString strNewCtrID);
    void sltClearAllPrePlan();
    void sltShowTourSelectorDlg();
    void sltCreateTourThumbNails();
    void sltStartTour();
    void sltCheckTourInterval();
    void sltAutoFixedTourInterval(QString strText);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildWidgets();
    void resetOrderNumbers();
    void clearTourThumbNails();
    // Out of the list and the column at once, destroyed once control is back
    // in the event loop (the tile may be inside its own delete slot).
    void removeThumbNail(CPrePlanTourThumbNailDlg* tile, bool renumber);

    long m_lDeviceID = 0;
    int m_nTVWallID = 0;
    CPrePlanCache* m_pCache = nullptr;
    QList<CPrePlanTourThumbNailDlg*> m_listThumbNails;
    CPlanTourSelectorDlg* m_pSelector = nullptr;
    CPrePlanTourNotice* m_pNotice = nullptr;
    std::set<int> m_givenBack; // smallest first
    int m_nCounter = 1;

    QVBoxLayout* m_pMainLayout = nullptr;
    QHBoxLayout* m_pTopLayout = nullptr;
    QBoxLayout* m_pThumbLayout = nullptr;
    QHBoxLayout* m_pBottomLayout = nullptr;
    QScrollArea* m_pScrollArea = nullptr;
    QWidget* m_pThumbContainer = nullptr;
    QPushButton* m_pAddBtn = nullptr;
    QPushButton* m_pClearBtn = nullptr;
    QPushButton* m_pStartBtn = nullptr;
    QLineEdit* m_pIntervalEdit = nullptr;
};
