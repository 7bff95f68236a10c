#pragma once
// The body of the add and edit dialogs of the home-page pre-plans: the plan's
// name with its rename button, the strip of chosen sub-plans and the three
// choice lists. OK turns the chips into a plan, checks its name and writes it
// through the store (renaming the edited plan first when its name changed).
// An edited plan's choices on a device or wall that could not be read (or a
// disabled wall) stay as chips marked unavailable, so that OK writes them back
// as they were; a line beside the name says which could not be read. Those on
// a device still being read show as chips marked so until the read ends.
#include "MainPlanRecords.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class CMainPrePlanBtnsDlg;
class CMainPrePlanConfg;
class CPrePlanDetails;
class PicButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

class CMainPrePlanEditDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 16;

    explicit CMainPrePlanEditDlg(QWidget* parent = nullptr);

    void setMainPrePlanConfg(CMainPrePlanConfg* store) { m_pConfg = store; }
    bool initAddMode(const TvWallPlanTree& tree, const QVector<AmbixPlanInfo>& scenes, QString& error);
    bool initEditMode(const TvWallPlanTree& tree, const QVector<AmbixPlanInfo>& scenes, const MainPlanInfo& plan,
                      QString& error);
    bool checkSelectedPrePlan(MainPlanInfo& plan, QString& error);
    bool getAllSelectedPrePlan(MainPlanInfo& plan);
    bool saveMainPrePlan(MainPlanInfo& plan, QString& error);
    void resetDialog();

    QLineEdit* nameEdit() const { return m_pNameEdit; }
    PicButton* renameButton() const { return m_pEditBtn; }
    PicButton* cancelRenameButton() const { return m_pCancelEditBtn; }
    CMainPrePlanBtnsDlg* chipStrip() const { return m_pBtnsDlg; }
    CPrePlanDetails* details() const { return m_prePlanDetails; }
    bool isNameEditing() const { return m_bNameEditing; }
    // Says which devices could not be read; hidden while every one could.
    QLabel* unreadNotice() const { return m_pUnreadNotice; }

signals:
    void sgAddOneSubPrepPlan(PlanSelectedBtnInfo info);
    void sgDelOneSubPrePlan(PlanSelectedBtnInfo info);

private slots:
    void sltClickPlanEditBtn();
    void sltClickCanceEditPlanBtn();
    void sltUnCheckOneSubPrePlan(PlanSelectedBtnInfo info);
    void sltKeepUnreadChoice(PlanSelectedBtnInfo info);
    void sltKeepWaitingChoice(PlanSelectedBtnInfo info);
    void sltTvWallDeviceRead(QString devIP);

private:
    void enterNameEdit();
    void leaveNameEdit();
    bool modifyPlanName(const QString& newName, const QString& oldName, QString& error);
    // The name as the box holds it, trimmed when the operator typed it.
    QString enteredName() const;
    // Why a change of the store was not written: the file's bounds when they
    // refused it, otherwise the translation of otherwise.
    QString notSavedText(const QString& name, const char* otherwise) const;
    QString renamePicture() const;
    void setUnreadDevices(const QStringList& devices);

    QVBoxLayout* m_pMainLayout;
    QHBoxLayout* m_pNameLayout;
    QLabel* m_pNameLabel;
    QHBoxLayout* m_pNameEditLayout;
    QLineEdit* m_pNameEdit;
    PicButton* m_pEditBtn;
    PicButton* m_pCancelEditBtn;
    QHBoxLayout* m_pChoosedLayout;
    CMainPrePlanBtnsDlg* m_pBtnsDlg;
    QLabel* m_pChoosedLabel;
    QHBoxLayout* m_pBtnsLayout;
    CPrePlanDetails* m_prePlanDetails;
    QString m_strStoredName;
    bool m_bNameEditing = false;
    CMainPrePlanConfg* m_pConfg = nullptr;
    bool m_bAddMode = true;
    QLabel* m_pUnreadNotice;
    QStringList m_unreadDevices; // in the order their choices were restored
};
