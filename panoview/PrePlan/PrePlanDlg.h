#pragma once

// One page of a wall's plan panel: the wall's plans of one type (1 video, 2
// additional, 3 combined) as a column of tiles under Add and Clear. Add saves
// what the wall shows as a new plan (the combined page opens its chooser
// instead); Clear deletes every plan of the type. The page keeps the wall's
// plan cache in step with the answers and tells the combined page and the
// tour editor of the panel what changed. GUI thread only.
//
// Files: PrePlanDlg.cpp the page and its tiles; PrePlanDlgCombine.cpp what
// only the combined page does; PrePlanCombineSelector.cpp the chooser.

#include "module/PanoviewMetaTypes.h"

#include <services/tvwall/IPrePlan.h>

#include <QFrame>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class CPrePlanCache;
class PlanBackgroundCheck;
struct PlanBackgroundFound;
class CPrePlanThumbNailDlg;
class QComboBox;
namespace NXGUI {
class NxBusySpinner;
}
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QBoxLayout;

// The combined page's chooser of a video and an additional plan.
class CombinePlanSelectorDlg : public QFrame {
    Q_OBJECT
public:
    explicit CombinePlanSelectorDlg(QWidget* parent = nullptr);

    void setPlanLists(const QStringList& videoNames, const QStringList& addtionNames);
    QComboBox* videoCombo() const { return m_pVideoCombo; }
    QComboBox* addtionCombo() const { return m_pAddtionCombo; }
    QPushButton* okButton() const { return m_pOkBtn; }
    QPushButton* cancelButton() const { return m_pCancelBtn; }

signals:
    void sgSendPrePlanNames(QString videoPlanNames, QString addtionPlanNames);

public slots:
    void sltBtnOKCliceked();
    void sltBtnCancelClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QComboBox* m_pVideoCombo = nullptr;
    QComboBox* m_pAddtionCombo = nullptr;
    QPushButton* m_pOkBtn = nullptr;
    QPushButton* m_pCancelBtn = nullptr;
};

class CPrePlanDlg : public QWidget {
    Q_OBJECT
public:
    static const int kMaxPlans = 30;

    explicit CPrePlanDlg(int planType, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CPrePlanDlg() override;

    // Called with every plan list of the wall. Another device or wall ends
    // the waits for answers: what was sent for the old one is not looked for.
    void setTVWallInfo(long devId, int wallId, CPrePlanCache* cache);
    // The panel numbers the wall's plan lists from 1 as it asks for them and
    // tells its pages of each ask and of each answer.
    void setPlanListsAsked(int count);
    void planListAnswered(int number);
    bool resetPrePlanThumbNail(QString& errorText);
    bool addPrePlanThumbNail(const Panolink::PrePlanInfo_t& info, QString& errorText);
    // The tile shows the shared plan without copying it.
    bool addPrePlanThumbNail(std::shared_ptr<const Panolink::PrePlanInfo_t> info, QString& errorText);
    bool delOneThumbNail(const QString& name);
    void clearThumbNails();
    QStringList getPrePlanNames() const;
    QStringList getPrePlanCtrIDs() const;
    QString createPrePlanName() const;
    QString createPrePlanCtrID() const;
    bool addComBinePrePlan(const QString& videoName, const QString& addtionName, QString& errorText);
    bool getLEDAndBGFlagFromAddtionPrePlan(const QString& addtionName, bool& led, bool& background, QString& errorText);

    int planType() const { return m_nPlanType; }
    long deviceId() const { return m_lDeviceID; }
    int wallId() const { return m_nTVWallID; }
    bool isSavePending() const { return m_saveWait.pending; }
    bool isDeleteAllPending() const { return m_deleteAllWait.pending; }
    bool isCombinePending() const { return m_combineWait.pending; }
    const QList<CPrePlanThumbNailDlg*>& thumbNails() const { return m_listThumbNails; }
    QPushButton* addButton() const { return m_pAddBtn; }
    QPushButton* clearButton() const { return m_pClearBtn; }
    CombinePlanSelectorDlg* combineSelector() const { return m_pCombineSelector; }
    // Turns while a save, clear, combine or recall of the page's plans is out.
    NXGUI::NxBusySpinner* busySign() const { return m_pBusy; }

signals:
    void sgnLoadPrePlan(long deviceID, int tvwallID, std::vector<Panolink::TVWallScene_t> scenes);
    void sgDelCombinePrePlan(int nPrePlanType, QString strPrePlanName);
    void sgUpdateCombinePrePlan(int nPrePlanType, QString strPrePlanName, QString strPrePlanCtrID);
    void sgUpdateTourPreplan(int nPrePlanType, QString strPrePlanName, QString strPrePlanCtrID);
    void sgDelTourPreplan(int nPrePlanType, QString strPrePlanName, QString strPrePlanCtrID);
    void sgModifyTourPrePlanName(int nPrePlanType, QString strOldPrePlanName, QString strNewPrePlanName,
                                 QString strPrePlanCtrID);
    // A plan's new control id, for the tour list.
    void sgModifyTourPrePlanCtrID(int nPrePlanType, QString strPrePlanName, QString strOldCtrID, QString strNewCtrID);

public slots:
    void sltDelPrePlan(QString strPlanName);
    void sltModifyPrePlanName(int nPrePlanType, QString strOldPlanName, QString strNewPlanName,
                              QString strPrePlanCtrID);
    void sltModifyPrePlanCtrID(QString strPlanName, QString strNewCtrID);
    void sltReplacePrePlan(QString strPrePlanName, QString strCtrID);
    void sltAddPrePlan();
    void sltAddCombinePrePlan(QString strVideoPrePlanName, QString strAddtionPrePlanName);
    void sltDelCombinePrePlan(int nPrePlanType, QString strPrePlanName);
    void sltUpdateCombinePrePlan(int nPrePlanType, QString strPrePlanName, QString strPrePlanCtrID);
    void sltClearAllPrePlan();

private slots:
    void sltDealWithSavePrePlan(Panolink::IPrePlan::SavePrePlanEvent event);
    void sltDealWithAddCombinePrePlan(Panolink::IPrePlan::AddCombinePrePlanEvent event);
    void sltDealWithDeleteAllPrePlan(Panolink::IPrePlan::DeleteAllPrePlanEvent event);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A request whose answer the page waits for before it sends another.
    struct AnswerWait {
        bool pending = false;
        unsigned number = 0; // the request's number (0: not numbered)
        int listsAsked = -1; // the wall's plan lists asked before it went out (-1: not out yet)
    };
    // The request goes into the wall's order: the page waits for its answer
    // (startWait before it is handed over, waitNumbered with the number the
    // order gave it).
    void startWait(AnswerWait& wait);
    void waitNumbered(AnswerWait& wait, unsigned number);
    // It left the order for the device: a plan list asked from now on
    // answers after it.
    void waitSent(AnswerWait& wait, unsigned number);
    // The answer of that number is the one waited for; the wait ends.
    bool endWait(AnswerWait& wait, unsigned number);
    // The busy sign shows while an answer is waited for (the wall's order
    // bounds each wait).
    void showWaits();
    // The order stopped waiting for that request: its wait ends, and the
    // operator is told which request gave up.
    void waitGivenUp(AnswerWait& wait, unsigned number, const QString& told);
    // A save's or combined plan's answer: a tile for the plan the device now
    // stores under that name (one tile a name, whichever answer comes first).
    void showStoredPlan(Panolink::PrePlanInfo_t info);
    void sltRecallOut(bool out);
    // An additional plan's tile shows a background marker when a block of the
    // wall shows a picture: the decoder is asked off the GUI thread and the
    // tile, the cache and the combined plans take its answer when it comes.
    void checkBackground(CPrePlanThumbNailDlg* tile);
    void takeBackground(const PlanBackgroundFound& found);
    // The cache, the combined page and the tour editor take the tile's plan.
    void planContentChanged(const CPrePlanThumbNailDlg* tile);

    void buildWidgets();
    void disconnectThumbNail(CPrePlanThumbNailDlg* tile);
    // Out of the list and the layout at once, destroyed once control is back
    // in the event loop: the tile may be inside one of its own slots.
    void removeThumbNail(CPrePlanThumbNailDlg* tile);
    CPrePlanThumbNailDlg* findThumbNail(const QString& name) const;
    void openCombineSelector();
    QString partNameOf(const CPrePlanThumbNailDlg* tile, int partType) const;

    int m_nPlanType;
    long m_lDeviceID = 0;
    int m_nTVWallID = 0;
    CPrePlanCache* m_pCache = nullptr;
    QList<CPrePlanThumbNailDlg*> m_listThumbNails;
    AnswerWait m_deleteAllWait;
    AnswerWait m_saveWait;
    AnswerWait m_combineWait;
    // The plans saved, by request number, as the wall stood at the press,
    // until their answers come (also after the page gave one up).
    QHash<unsigned, Panolink::PrePlanInfo_t> m_savesAsked;
    // The combined plans added and given up, whose answers may still come.
    QSet<unsigned> m_combinesGivenUp;
    QSet<const QObject*> m_recalling; // tiles whose plan is being recalled
    PlanBackgroundCheck* m_pBackgrounds = nullptr;
    QHash<unsigned, QPointer<CPrePlanThumbNailDlg>> m_backgroundOf; // each tile's newest check, by number
    NXGUI::NxBusySpinner* m_pBusy = nullptr;
    int m_nPlanListsAsked = 0;
    QPushButton* m_pAddBtn = nullptr;
    QPushButton* m_pClearBtn = nullptr;
    QBoxLayout* m_pThumbLayout = nullptr;
    QScrollArea* m_pScrollArea = nullptr;
    QWidget* m_pThumbContainer = nullptr;
    CombinePlanSelectorDlg* m_pCombineSelector = nullptr;
};
