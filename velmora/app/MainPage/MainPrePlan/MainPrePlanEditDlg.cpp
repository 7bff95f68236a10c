/*
 * Lets the operator name a home plan and choose its sub-plans, then stores the result. A session
 * opens with initAddMode or initEditMode, which fill the choice lists; checks there become chips
 * in the strip through signals, and a chip removed in the strip unchecks its entry. To save,
 * checkSelectedPrePlan builds a plan from the chips, and saveMainPrePlan then names it and writes
 * it through the store given by setMainPrePlanConfg. m_bAddMode decides whether that makes a new
 * plan or renames and rewrites the one called m_strStoredName.
 */
#include "MainPrePlanEditDlg.h"

#include "MainPrePlanBtnsDlg.h"
#include "MainPrePlanButton.h"
#include "MainPrePlanConfg.h"
#include "MainPrePlanDisplayDlg.h"
#include "MainPlanText.h"

#include <formkit/base/CommonFun.h>
#include <formkit/base/NxSavedFile.h>
#include <formkit/inputs/NxLineEdit.h>
#include <formkit/inputs/PicButton.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CMainPrePlanEditDlg::CMainPrePlanEditDlg(QWidget* parent) : QWidget(parent)
{
    setObjectName("CMainPrePlanEditDlg");
    m_pMainLayout = new QVBoxLayout;
    m_pMainLayout->setSpacing(10);
    m_pMainLayout->setContentsMargins(0, 12, 0, 12);

    m_pNameLayout = new QHBoxLayout;
    m_pNameLayout->setSpacing(20);
    m_pNameLayout->setContentsMargins(50, 0, 0, 0);
    m_pNameLabel = new QLabel(tr("PlanName"), this);
    m_pNameLabel->setObjectName("prePlanNameLabel");
    m_pNameEditLayout = new QHBoxLayout;
    m_pNameEditLayout->setSpacing(12);
    m_pNameEditLayout->setContentsMargins(0, 0, 0, 0);
    m_pNameEdit = new NXGUI::NxLineEdit(this);
    m_pNameEdit->setObjectName("prePlanNameEdit");
    m_pNameEdit->setMaxLength(kMaxNameLength);
    m_pNameEdit->setFixedWidth(140);
    // The name can be typed only between enterNameEdit and leaveNameEdit.
    m_pNameEdit->setEnabled(false);
    m_pEditBtn = new PicButton(this);
    m_pEditBtn->setObjectName("btnPlanNameEdit");
    m_pEditBtn->setPicName(renamePicture());
    m_pEditBtn->setToolTip(tr("Rename"));
    m_pCancelEditBtn = new PicButton(this);
    m_pCancelEditBtn->setObjectName("btnPlanNameCancel");
    m_pCancelEditBtn->setPicName(":/PrePlan/PrePlanNameReEdit");
    m_pCancelEditBtn->setToolTip(tr("Cancel renaming"));
    m_pCancelEditBtn->hide();
    m_pNameEditLayout->addWidget(m_pNameEdit);
    m_pNameEditLayout->addWidget(m_pEditBtn, 0, Qt::AlignBottom);
    m_pNameEditLayout->addWidget(m_pCancelEditBtn, 0, Qt::AlignBottom);
    m_pNameEditLayout->addStretch();
    m_pUnreadNotice = new QLabel(this);
    m_pUnreadNotice->setObjectName("prePlanUnreadNotice");
    m_pUnreadNotice->setWordWrap(true);
    m_pUnreadNotice->hide();
    m_pNameLayout->addWidget(m_pNameLabel);
    m_pNameLayout->addLayout(m_pNameEditLayout);
    m_pNameLayout->addWidget(m_pUnreadNotice, 1);
    m_pNameLayout->addSpacing(30);

    m_pChoosedLayout = new QHBoxLayout;
    m_pChoosedLayout->setSpacing(20);
    m_pChoosedLayout->setContentsMargins(39, 0, 0, 0);
    m_pBtnsDlg = new CMainPrePlanBtnsDlg(this);
    m_pChoosedLabel = new QLabel(tr("ChoosedPlan"), this);
    m_pChoosedLabel->setObjectName("prePlanChosenLabel");
    m_pBtnsLayout = new QHBoxLayout;
    m_pBtnsLayout->setSpacing(0);
    m_pBtnsLayout->addWidget(m_pBtnsDlg);
    m_pBtnsLayout->addStretch();
    m_pChoosedLayout->addWidget(m_pChoosedLabel);
    m_pChoosedLayout->addLayout(m_pBtnsLayout);
    m_pChoosedLayout->addStretch();

    m_prePlanDetails = new CPrePlanDetails(this);
    m_pMainLayout->addLayout(m_pNameLayout);
    m_pMainLayout->addLayout(m_pChoosedLayout);
    m_pMainLayout->addWidget(m_prePlanDetails);
    m_pMainLayout->addStretch();
    setLayout(m_pMainLayout);

    // The lists' changes are passed on as this widget's own signals, and the strip listens to
    // those, so an outside listener sees the same additions and removals as the strip. The way
    // back, from a removed chip to its list entry, goes through sltUnCheckOneSubPrePlan.
    connect(m_prePlanDetails, &CPrePlanDetails::sgDetilsCheckItem, this, &CMainPrePlanEditDlg::sgAddOneSubPrepPlan);
    connect(m_prePlanDetails, &CPrePlanDetails::sgDetilsUnCheckItem, this, &CMainPrePlanEditDlg::sgDelOneSubPrePlan);
    connect(this, &CMainPrePlanEditDlg::sgAddOneSubPrepPlan, m_pBtnsDlg, &CMainPrePlanBtnsDlg::sltAddOnePrePlan);
    connect(this, &CMainPrePlanEditDlg::sgDelOneSubPrePlan, m_pBtnsDlg, &CMainPrePlanBtnsDlg::sltDelOnePreplan);
    connect(m_pBtnsDlg, &CMainPrePlanBtnsDlg::sgDelOnePreplan, this, &CMainPrePlanEditDlg::sltUnCheckOneSubPrePlan);
    connect(m_prePlanDetails, &CPrePlanDetails::sgDetilsUnreadItem, this, &CMainPrePlanEditDlg::sltKeepUnreadChoice);
    connect(m_prePlanDetails, &CPrePlanDetails::sgDetilsWaitingItem, this,
            &CMainPrePlanEditDlg::sltKeepWaitingChoice);
    connect(m_prePlanDetails, &CPrePlanDetails::sgTvWallDeviceRead, this, &CMainPrePlanEditDlg::sltTvWallDeviceRead);
    connect(m_pEditBtn, &PicButton::clicked, this, &CMainPrePlanEditDlg::sltClickPlanEditBtn);
    connect(m_pCancelEditBtn, &PicButton::clicked, this, &CMainPrePlanEditDlg::sltClickCanceEditPlanBtn);
}

// Asked again each time a rename ends, so the picture follows the skin in use at that moment.
QString CMainPrePlanEditDlg::renamePicture() const
{
    return NXGUI::CommonFun::GetSkinType() != NXGUI::SKIN_TYPE_DEFAULT ? QStringLiteral(":/PrePlan/edit_on")
                                                                        : QStringLiteral(":/PrePlan/PrePlanNameEdit");
}

void CMainPrePlanEditDlg::enterNameEdit()
{
    m_pCancelEditBtn->show();
    m_pEditBtn->setPicName(":/PrePlan/PrePlanNameSave");
    m_pEditBtn->setToolTip(tr("Keep the name"));
    // Enabled before setFocus(), since Qt gives no focus to a disabled widget.
    m_pNameEdit->setEnabled(true);
    m_pNameEdit->selectAll();
    m_pNameEdit->setFocus();
    m_bNameEditing = true;
}

// Leaves the typed text in the box and stores nothing; saveMainPrePlan reads the box later.
void CMainPrePlanEditDlg::leaveNameEdit()
{
    m_pCancelEditBtn->hide();
    m_pNameEdit->setEnabled(false);
    m_pEditBtn->setPicName(renamePicture());
    m_pEditBtn->setToolTip(tr("Rename"));
    m_bNameEditing = false;
}

// One button both starts a rename and keeps the typed name; m_bNameEditing tells which of the two
// a click means.
void CMainPrePlanEditDlg::sltClickPlanEditBtn()
{
    if (m_bNameEditing)
        leaveNameEdit();
    else
        enterNameEdit();
}

void CMainPrePlanEditDlg::sltClickCanceEditPlanBtn()
{
    // For an edited plan this is the name in the store, not the one last kept in the box: if "A"
    // was changed to "B" and kept, then changed to "C" and cancelled, the box shows "A" again.
    m_pNameEdit->setText(m_strStoredName);
    leaveNameEdit();
    update();
}

void CMainPrePlanEditDlg::sltUnCheckOneSubPrePlan(PlanSelectedBtnInfo info)
{
    if (m_prePlanDetails)
        m_prePlanDetails->unCheckItem(info);
}

void CMainPrePlanEditDlg::sltKeepUnreadChoice(PlanSelectedBtnInfo info)
{
    m_pBtnsDlg->addUnavailablePlan(info);
    // On a device that was read, it is the wall that could not be.
    const QString place = info.nPlanType == PlanSelectedBtnInfo::TvWallPlan &&
                                  m_prePlanDetails->tvWallList()->isDeviceRead(info.strDevIP)
                              ? info.strDevIP + " / " + info.strTVWallName
                              : info.strDevIP;
    // Several choices on one device or wall name it only once in the notice.
    if (!m_unreadDevices.contains(place))
        setUnreadDevices(m_unreadDevices + QStringList{place});
}

void CMainPrePlanEditDlg::sltKeepWaitingChoice(PlanSelectedBtnInfo info)
{
    m_pBtnsDlg->addReadingPlan(info);
}

// The loop goes over a copy of the chip list, because checking an entry can reach the strip
// through the signals and change its list meanwhile.
void CMainPrePlanEditDlg::sltTvWallDeviceRead(QString devIP)
{
    // Opened again, the device was read: its kept choices are checked in the
    // list, where their chips become ordinary ones (those whose wall or
    // pre-plan is gone stay marked).
    for (CMainPrePlanButton* chip : QVector<CMainPrePlanButton*>(m_pBtnsDlg->planButtons())) {
        const PlanSelectedBtnInfo info = chip->planButtonInfo();
        if (chip->isUnavailable() && info.nPlanType == PlanSelectedBtnInfo::TvWallPlan && info.strDevIP == devIP)
            m_prePlanDetails->tvWallList()->setItemCheckState(info, Qt::Checked);
    }
    // removeAll() compares whole entries, so one made of device and wall stays: it names a wall
    // that could not be read on a device that was. The notice is rewritten only if something was
    // removed.
    QStringList devices = m_unreadDevices;
    if (devices.removeAll(devIP))
        setUnreadDevices(devices);
}

void CMainPrePlanEditDlg::setUnreadDevices(const QStringList& devices)
{
    m_unreadDevices = devices;
    m_pUnreadNotice->setText(
        tr("%1 could not be read: its choices stay in the plan as they were (marked unavailable).")
            .arg(devices.join(", ")));
    // An empty list hides the notice, which is how the init methods and resetDialog clear it.
    m_pUnreadNotice->setVisible(!devices.isEmpty());
}

bool CMainPrePlanEditDlg::initAddMode(const TvWallPlanTree& tree, const QVector<AmbixPlanInfo>& scenes,
                                      QString& error)
{
    m_pBtnsDlg->clearPlanButtons();
    setUnreadDevices({});
    if (!m_prePlanDetails) {
        error = "m_prePlanDetails is nullptr";
        return false;
    }
    // An earlier edit may have raised the limit for a long stored name; a new name gets the usual
    // one again.
    m_pNameEdit->setMaxLength(kMaxNameLength);
    enterNameEdit();
    const bool result = m_prePlanDetails->addPrePlan(tree, scenes, error);
    // Set whatever addPrePlan returned; enteredName and saveMainPrePlan go by it later.
    m_bAddMode = true;
    return result;
}

bool CMainPrePlanEditDlg::initEditMode(const TvWallPlanTree& tree, const QVector<AmbixPlanInfo>& scenes,
                                       const MainPlanInfo& plan, QString& error)
{
    // Chips and notice are cleared before editPrePlan, whose signals can add both while it
    // restores the plan's choices. Clearing them afterwards would lose those.
    m_pBtnsDlg->clearPlanButtons();
    setUnreadDevices({});
    if (!m_prePlanDetails) {
        error = "m_prePlanDetails is nullptr";
        return false;
    }
    // The box holds the whole stored name, also one longer than a typed name may be.
    m_pNameEdit->setMaxLength(qMax<int>(kMaxNameLength, plan.mainPlanName.size()));
    // The limit has to be raised before the text is set, as QLineEdit cuts what exceeds it. A
    // stored name of 20 characters raises it from 16 to 20; a cut name would differ from
    // m_strStoredName and be saved as a rename.
    m_pNameEdit->setText(plan.mainPlanName);
    m_strStoredName = plan.mainPlanName;
    const bool result = m_prePlanDetails->editPrePlan(tree, scenes, plan, error);
    m_bAddMode = false;
    return result;
}

// Appends to the lists the plan already has, so the caller passes one with empty lists. Chips
// marked unavailable are taken like the others, which keeps their choices in the plan. On a null
// chip it returns false with the plan partly filled.
bool CMainPrePlanEditDlg::getAllSelectedPrePlan(MainPlanInfo& plan)
{
    bool switchChosen = false;
    for (CMainPrePlanButton* chip : m_pBtnsDlg->planButtons()) {
        if (!chip)
            return false;
        const PlanSelectedBtnInfo info = chip->planButtonInfo();
        switch (info.nPlanType) {
        case PlanSelectedBtnInfo::TvWallPlan:
            plan.tvWallPlans.append(TvWallPlanInfo{info.strDevIP, info.strTVWallName, info.strPlanName});
            break;
        case PlanSelectedBtnInfo::AmbixPlan:
            plan.ambixPlans.append(AmbixPlanInfo{info.strDevIP, info.strPlanName, QString()});
            break;
        case PlanSelectedBtnInfo::ScreenSwitch:
            plan.screenStatus = info.nScreenStatus;
            switchChosen = true;
            break;
        default:
            break;
        }
    }
    // The value -1 stands for no screen switch and overwrites whatever the caller's plan held; the
    // checks before saving test for it.
    if (!switchChosen)
        plan.screenStatus = -1;
    return true;
}

bool CMainPrePlanEditDlg::checkSelectedPrePlan(MainPlanInfo& plan, QString& error)
{
    if (!getAllSelectedPrePlan(plan)) {
        error = tr("getAllSelectedPrePlan failed");
        return false;
    }
    // A screen switch needs at least one TV-wall pre-plan beside it: alone or with scene modes
    // only it is refused, while scene modes without a switch pass.
    if (plan.tvWallPlans.isEmpty() && plan.screenStatus != -1) {
        error = tr("No TVwallPrepaln choosed");
        return false;
    }
    return true;
}

QString CMainPrePlanEditDlg::enteredName() const
{
    // A stored name stays as it is unless the operator changed it.
    const QString text = m_pNameEdit->text();
    // Trimming an untouched name would turn a plain save into a rename. A stored name that ends in
    // a space therefore keeps it, while the same text typed for a new plan loses it.
    return !m_bAddMode && text == m_strStoredName ? text : text.trimmed();
}

// A write problem is reported first, then the file's bounds, and the general text is left for
// other refusals. That text reaches tr() as a variable, so callers mark the literal with
// QT_TR_NOOP for the translation tools to find it.
QString CMainPrePlanEditDlg::notSavedText(const QString& name, const char* otherwise) const
{
    const QString problem = m_pConfg->writeProblem();
    if (!problem.isEmpty())
        return NXGUI::NotSavedText(tr("The home plan %1").arg(name), problem);
    if (!m_pConfg->beyondBounds())
        return tr(otherwise);
    // The name is filled in last: each arg() call searches the whole text again, so a name
    // containing "%2" would otherwise take the place of a number.
    return tr("The plan file cannot hold this change: it keeps at most %1 plans, %2 entries in a plan, %3 bytes in "
              "a name and %4 MiB in all. \"%5\" is not saved.")
        .arg(kMainPlanMaxPlans)
        .arg(kMainPlanMaxEntries)
        .arg(kMainPlanMaxTextBytes)
        .arg(kMainPlanFileMaxBytes / (1024 * 1024))
        .arg(name);
}

// Expects the plan's choices to be filled in already and sets its name here. On failure, error
// holds the text to show and the chips stay, so the operator can try again.
bool CMainPrePlanEditDlg::saveMainPrePlan(MainPlanInfo& plan, QString& error)
{
    plan.mainPlanName = enteredName();
    if (plan.mainPlanName.isEmpty()) {
        error = tr("PlanName is empty");
        return false;
    }
    // With an empty name the box stays open for typing; past that test the rename ends even if the
    // save then fails.
    leaveNameEdit();
    if (!m_pConfg) {
        error = tr("addOneMainPagePlan failed");
        return false;
    }
    // Kept because m_strStoredName moves to the new name once the rename succeeds, and undoing the
    // rename needs the old one.
    const QString storedName = m_strStoredName;
    if (m_bAddMode) {
        // The same store call also rewrites an edited plan under its existing name, so without
        // this test a new plan could replace another of that name.
        if (m_pConfg->isMainPlanExist(plan.mainPlanName)) {
            error = tr("The MainPreplan already exist");
            return false;
        }
        if (plan.tvWallPlans.isEmpty() && plan.screenStatus != -1) {
            error = tr("No prepaln choosed");
            return false;
        }
    } else {
        // Renamed before the write, so that the choices go to the plan under its new name and no
        // second plan is left under the old one.
        if (!modifyPlanName(plan.mainPlanName, m_strStoredName, error))
            return false;
        m_strStoredName = plan.mainPlanName;
    }
    if (!m_pConfg->addOneMainPagePlan(plan.mainPlanName, plan.tvWallPlans, plan.ambixPlans, plan.screenStatus)) {
        error = notSavedText(plan.mainPlanName, QT_TR_NOOP("addOneMainPagePlan failed"));
        // Nothing of the edit stays stored: the plan takes its name back.
        QString renameError;
        // If "A" became "B" and the write failed, this renames "B" back to "A". m_strStoredName
        // follows only when that works, so it keeps matching the store for the next try.
        // renameError is not shown, as error already explains the first failure.
        if (!m_bAddMode && storedName != plan.mainPlanName &&
            m_pConfg->modifyMainPlanName(storedName, plan.mainPlanName, renameError))
            m_strStoredName = storedName;
        return false;
    }
    m_pBtnsDlg->clearPlanButtons();
    return true;
}

bool CMainPrePlanEditDlg::modifyPlanName(const QString& newName, const QString& oldName, QString& error)
{
    if (newName.isEmpty() || oldName.isEmpty()) {
        error = tr("PlanName is empty");
        return false;
    }
    // Comes before the test for an existing plan, which would otherwise find the edited plan
    // itself and refuse every save that keeps the name.
    if (newName == oldName)
        return true;
    if (m_pConfg->isMainPlanExist(newName)) {
        error = tr("The preplan already exist");
        return false;
    }
    QString storeError;
    // storeError is not passed on; notSavedText asks the store for the reason and words it for the
    // operator.
    if (!m_pConfg->modifyMainPlanName(newName, oldName, storeError)) {
        error = notSavedText(newName, QT_TR_NOOP("Modify PlanName failed"));
        return false;
    }
    return true;
}

// Ends a rename under way and drops the chips and the notice without touching the store. The next
// init call sets the mode and fills the lists again.
void CMainPrePlanEditDlg::resetDialog()
{
    leaveNameEdit();
    m_pBtnsDlg->clearPlanButtons();
    setUnreadDevices({});
}
