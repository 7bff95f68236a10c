#pragma once

// The tile of one stored plan of one wall on a plan page: its painted
// preview, its name and control id (CtrID), load by double-click, and the
// edit (rename, new CtrID), replace and delete buttons. Every operation is a
// request to the pre-plan module; the tile changes only when the answer for
// its own plan (device, wall, type and name) comes back, and then tells its
// page through its signals. GUI thread only.

#include "module/PanoviewMetaTypes.h"
#include "planlayout/PlanPreviewPicture.h"

#include <services/tvwall/IPrePlan.h>

#include <QFrame>
#include <QHash>
#include <QLineEdit>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class PicButton;
class QLabel;

// A line edit that keeps its full text and shows it cut to 100 pixels.
class ElidedQLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ElidedQLineEdit(QWidget* parent = nullptr);

    void setElidedText(const QString& text);
    void showFullText();
    QString fullText() const { return m_strFullText; }

private:
    QString m_strFullText;
};

class CPrePlanThumbNailDlg : public QFrame {
    Q_OBJECT
public:
    // Result codes of the name and CtrID checks.
    enum CheckCode {
        kValid = 0,
        kSameName = 1,
        kSameCtrID = 2,
        kCtrIDNotPositive = 3,
        kEmptyName = 4,
        kEmptyCtrID = 5,
        kNameTooLong = 6,
        kCtrIDTooLong = 7,
        kNameUnchanged = 8,
        kCtrIDUnchanged = 9
    };
    static const int kNameLimit = 31;
    static const int kCtrIDLimit = 8;

    explicit CPrePlanThumbNailDlg(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CPrePlanThumbNailDlg() override;

    void setPrePlanType(int type);
    int getPrePlanType() const { return m_nPrePlanType; }
    void setDeviceID(long deviceId) { m_lDeviceID = deviceId; }
    long getDeviceID() const { return m_lDeviceID; }
    void setTVWallID(int wallId) { m_nTVWallID = wallId; }
    int getTVWallID() const { return m_nTVWallID; }
    void setPrePlanName(const QString& name);
    QString getPrePlanName() const;
    void setPrePlanCtrID(const QString& ctrId);
    QString getPrePlanCtrID() const;
    // The tile keeps a copy of that plan.
    void setPrePlanInfo(const Panolink::PrePlanInfo_t& info);
    // The tile shows that plan without copying it: the plan is shared and never
    // changed (a change of the tile's plan gives the tile a copy of its own).
    void setPrePlanInfo(std::shared_ptr<const Panolink::PrePlanInfo_t> info);
    void updatePrePlanInfo(const Panolink::PrePlanInfo_t& info);
    // Whether some block of the plan shows a background picture, as the decoder told.
    void setHasBackground(bool background);
    const Panolink::PrePlanInfo_t& getPrePlanInfo() const { return *m_info; }
    QString getVideoPrePlanName() const;
    QString getAddtionPrePlanName() const;
    bool isEditing() const { return m_bEditMode; }

    // The checks of a save; limit is the weighted length, resp. the length.
    int checkPrePlanName(const QString& name, int limit) const;
    int checkPrePlanCtrID(const QString& ctrId, int limit) const;
    static QString checkMessage(int code);
    // ASCII counts 1, another character of the BMP 3, one outside it 6.
    static int weightedLength(const QString& text);

    // The tile's parts, for the page's tests and the screen probe.
    ElidedQLineEdit* nameEdit() const { return m_pNameEdit; }
    QLineEdit* ctrIdEdit() const { return m_pCtrIdEdit; }
    PicButton* editButton() const { return m_pEditBtn; }
    PicButton* replaceButton() const { return m_pReplaceBtn; }
    PicButton* deleteButton() const { return m_pDelBtn; }
    QLabel* previewLabel() const { return m_pPreviewLabel; }

signals:
    void sgEnablePrePlan(long lDeviceID, int nTVWallID, std::vector<Panolink::TVWallScene_t> vecScene);
    void sgDelPrePlan(QString strPlanName);
    void sgModifyPrePlanName(int nPrePlanType, QString strOldPlanName, QString strNewPlanName, QString strPrePlanCtrID);
    void sgModifyPrePlanCtrID(QString strOldCtrID, QString strNewCtrID);
    void sgReplacePrePlan(QString strPrePlanName, QString strCtrID);
    // A recall of the tile's plan went out (true) or was answered (false).
    void sgRecallOut(bool out);

public slots:
    void sltDelPreplan();
    void sltEditPrePlanName();
    void sltReplacePrePlan();
    void sltDealWithDeletePrePlan(Panolink::IPrePlan::DeletePrePlanEvent event);
    void sltDealWithModifyPrePlanName(Panolink::IPrePlan::ModifyPrePlanNameEvent event);
    void sltDealWithModefyPrePlanCtrID(Panolink::IPrePlan::ModefyPrePlanCtrIDEvent event);
    void sltDealWithReplacePrePlan(Panolink::IPrePlan::ReplacePrePlanEvent event);
    void sltDealWithLoadPrePlans(Panolink::IPrePlan::LoadPrePlansEvent event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool IsMine(long deviceId, int wallId, int planType, const std::string& planName) const;
    // The wall's order stopped waiting for a recall of the tile's plan.
    void recallGivenUp(unsigned number);
    void sendRename(const QString& newName);
    void invalidatePreview();
    void enterEdit();
    void finishEdit();
    void setNormalPictures();
    void buildWidgets();
    // The tile's plan after a change: a copy of its own, as the shown plan is shared.
    template <typename Change>
    void changePlan(Change change);

    std::shared_ptr<const Panolink::PrePlanInfo_t> m_info;
    bool m_bEditMode = false;
    int m_nPrePlanType = 0;
    long m_lDeviceID = 0;
    int m_nTVWallID = 0;
    bool m_bHovered = false;
    PlanPreviewPicture m_preview;
    QString m_strPrePlanName;
    QString m_strCtrID;
    // The name sent with the last CtrID request: its answer is matched by it,
    // whatever a rename answer did to the tile's name in between.
    std::string m_strCtrIDRequestName;
    bool m_bCtrIDPending = false;
    // A rename typed together with a new CtrID, sent once that is confirmed.
    QString m_strPendingNewName;
    // The recalls of the plan still waited for, by number.
    QSet<unsigned> m_recalls;
    // The replaces of the plan, by number, with the wall as it stood at the
    // press, until their answers come (also after the page gave one up).
    QHash<unsigned, Panolink::PrePlanInfo_t> m_replaces;
    QLabel* m_pPreviewLabel = nullptr;
    ElidedQLineEdit* m_pNameEdit = nullptr;
    QLineEdit* m_pCtrIdEdit = nullptr;
    PicButton* m_pEditBtn = nullptr;
    PicButton* m_pReplaceBtn = nullptr;
    PicButton* m_pDelBtn = nullptr;
};
