/*
 * Builds the home page's panel of pre-plan cards and runs the plan that is picked there. The
 * constructor makes the engine first, then the grid that uses it, then the radio buttons, the
 * notice and the run object, and connects them. A picked card reaches sltOnItemSelected, which
 * checks the plan, starts a run and keeps its number in m_nRun; takeRunEnd later matches that
 * number and has the result shown. The grid stands outside the main layout, so placeGrid must
 * follow each resize and each change of the notice.
 */
#include "MainPrePlanDlg.h"

#include "MainPlanRecords.h"
#include "MainPlanRuns.h"
#include "MainPrePlan.h"
#include "MainPrePlanConfg.h"
#include "MainPrePlanPage.h"
#include "MainPrePlanPageRadio.h"

#include <formkit/base/CommonFun.h>
#include <formkit/base/NxKitTime.h>
#include <formkit/base/NxSavedFile.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/feedback/NxBusySpinner.h>
#include <foundation/Log.h>

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QVBoxLayout>

#include <new>

using NXGUI::NxMessageBox;

namespace {

const int kSuccessBoxMs = 1500;

} // namespace

CMainPrePlanDlg::CMainPrePlanDlg(SvrBusContext* pContext, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName("CMainPrePlanDlg");
    // Qt can carry this type through a queued signal only once it is registered.
    qRegisterMetaType<PlanSelectedBtnInfo>("PlanSelectedBtnInfo");
    m_pEngine = new (std::nothrow) CMainPrePlan(pContext);
    // Returning here leaves the widget pointers null, which is why placeGrid tests m_pPage and
    // resizeEvent tests m_pBusy.
    if (!m_pEngine) {
        Foundation::Log(Foundation::LogLevel::Info, "[ERR][%s][%d] new CMainPrePlan failed", __FILE__, __LINE__);
        return;
    }

    m_pMainLayout = new QVBoxLayout;
    m_pMainLayout->setContentsMargins(70, 20, 70, 20);
    m_pTitleLayout = new QHBoxLayout;
    m_pTitleLayout->setContentsMargins(6, 22, 0, 0);
    m_pTitle = new QLabel(tr("SystemModel"), this);
    m_pTitle->setObjectName("prePlanTitle");
    m_pEditBtn = new QPushButton(this);
    m_pEditBtn->setObjectName("prePlanEdit");
    m_pEditBtn->setFixedSize(20, 20);
    // This property is the edit mode's state: sltGetSubModuleSDK reads it back and flips it.
    m_pEditBtn->setProperty("edit", false);
    m_pEditBtn->setToolTip(tr("Edit pre-plans"));
    // The title takes the row's room: its style sheet font comes after the first layout pass.
    m_pTitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_pTitleLayout->addWidget(m_pTitle);
    m_pTitleLayout->addStretch();
    m_pTitleLayout->addWidget(m_pEditBtn);

    m_pPage = new MainPrePlanPage(m_pEngine, this);
    m_pPage->setMinimumHeight(180);
    m_pPage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(this, &CMainPrePlanDlg::sgEditBtnClicked, m_pPage, &MainPrePlanPage::enterEditMode);

    m_pRadio = new MainPrePlanPageRadio(this);
    // Read once by hand, since the connection below brings only later changes.
    m_pRadio->setMaxPageCount(m_pPage->pageCount());
    connect(m_pPage, &MainPrePlanPage::pageCountChanged, m_pRadio, &MainPrePlanPageRadio::setMaxPageCount);
    connect(m_pPage, &MainPrePlanPage::currentPageIndexChanged, m_pRadio,
            &MainPrePlanPageRadio::setCurrentPageIndex);
    connect(m_pPage, &MainPrePlanPage::itemSelected, this, &CMainPrePlanDlg::sltOnItemSelected);
    connect(m_pRadio, &MainPrePlanPageRadio::sgIndexChanged, m_pPage, &MainPrePlanPage::gotoPage);
    m_pRadioLayout = new QHBoxLayout;
    m_pRadioLayout->setSpacing(4);
    m_pRadioLayout->addWidget(m_pRadio);

    // Says which file cannot be read and how to recover, while that lasts.
    m_pNotice = new QLabel(this);
    m_pNotice->setObjectName("prePlanNotice");
    m_pNotice->setWordWrap(true);
    m_pNotice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pNotice->hide();
    connect(m_pPage, &MainPrePlanPage::fileProblemChanged, this, &CMainPrePlanDlg::showFileProblem);
    // A problem found while the page was being built came before the connection, so the present
    // state is fetched once.
    showFileProblem(m_pPage->fileProblem());

    m_pMainLayout->addLayout(m_pTitleLayout);
    m_pMainLayout->addWidget(m_pNotice);
    // The grid is not added to this layout; the stretch keeps the radio buttons at the bottom, and
    // placeGrid sets the grid's geometry in between.
    m_pMainLayout->addStretch();
    m_pMainLayout->addLayout(m_pRadioLayout);
    setLayout(m_pMainLayout);
    connect(m_pEditBtn, &QPushButton::clicked, this, &CMainPrePlanDlg::sltGetSubModuleSDK);

    // Made without standard buttons and used again for each success; m_pSuccessTimer ends it
    // through sltClosePlanSuccessDlg.
    m_pSuccessBox = new NxMessageBox(tr("Prompt"), tr("enable main preplan success"), NxMessageBox::StandardButtons(),
                                     this, NXGUI::NxDialog::CloseButtonHint, QString(), QString());
    m_pSuccessBox->setObjectName("prePlanSuccessBox");
    m_pSuccessBox->resize(300, 164);
    m_pSuccessBox->SetIconImage(QPixmap(QString("./Skin/%1/NxGui/MessageBox/Success.png").arg(NXGUI::GetSkinVersion())));
    m_pSuccessTimer = new QTimer(this);
    m_pSuccessTimer->setSingleShot(true);
    connect(m_pSuccessTimer, &QTimer::timeout, this, &CMainPrePlanDlg::sltClosePlanSuccessDlg);

    m_pRuns = new MainPlanRuns([this](const MainPlanRunEnd& end) { takeRunEnd(end); }, this);
    m_pRuns->setPool(m_pEngine->taskPool());
    m_pBusy = new NXGUI::NxBusySpinner(this);
    m_pBusy->setObjectName("busyPlanRun");
    m_pBusy->hide();
}

CMainPrePlanDlg::~CMainPrePlanDlg()
{
    // The grid borrows the engine: it goes first.
    delete m_pPage;
    m_pPage = nullptr;
    delete m_pEngine;
}

void CMainPrePlanDlg::showFileProblem(const QString& problem)
{
    if (problem.isEmpty()) {
        m_pNotice->hide();
        placeGrid();
        return;
    }
    const CMainPrePlanConfg* store = m_pPage->store();
    const QString path = QDir::toNativeSeparators(store->filePath());
    // A read the system failed says nothing of the content: no advice to remove it.
    if (store->readFailed())
        m_pNotice->setText(NXGUI::NotReadText(tr("The pre-plan file %1").arg(path),
                                              NXGUI::ReadFailureReason(store->readError())) +
                           " " + tr("Pre-plans cannot be added, changed or deleted until it can be read again."));
    else
        m_pNotice->setText(tr("The pre-plan file %1 cannot be read (%2). It is kept as it is, and pre-plans cannot be "
                              "added, changed or deleted until it is restored from a backup, or removed and Velmora "
                              "started again to begin without pre-plans.")
                               .arg(path, problem));
    m_pNotice->show();
    // A label just shown gets its place only in the next layout pass. Activating the layout now
    // gives placeGrid the notice's real bottom edge.
    if (m_pMainLayout)
        m_pMainLayout->activate();
    placeGrid();
}

// Flips the edit mode and tells the grid. A style sheet's property selectors are evaluated when a
// widget is polished, so the button is unpolished and polished again to take its new look.
void CMainPrePlanDlg::sltGetSubModuleSDK()
{
    const bool edit = !m_pEditBtn->property("edit").toBool();
    m_pEditBtn->setProperty("edit", edit);
    m_pEditBtn->style()->unpolish(m_pEditBtn);
    m_pEditBtn->style()->polish(m_pEditBtn);
    m_pEditBtn->update();
    emit sgEditBtnClicked(edit);
}

void CMainPrePlanDlg::sltOnItemSelected()
{
    if (m_nRun != 0)
        return; // one run at a time
    // A plan kept from before plans had to hold something runs nothing, and says so.
    const MainPlanInfo plan = m_pPage->selectedPlan();
    if (plan.holdsNothing()) {
        NxMessageBox::ShowInformation(this, tr("Prompt"),
                                      tr("The plan %1 holds no TV-wall pre-plan, scene mode or screen switch: nothing "
                                         "was enabled. Choose what it enables with its edit button.")
                                          .arg(plan.mainPlanName),
                                      NxMessageBox::Yes);
        m_pPage->clearSelectedItem();
        return;
    }
    // This general text is what the error box shows if the call below fails without setting its
    // own.
    QString error = tr("fail to enable main preplan");
    // What the services hold, not the devices: read here. The devices' own
    // answers are waited for on the pool.
    if (!m_pEngine->getAllOnlineDeviceObj(error)) {
        Foundation::Log(Foundation::LogLevel::Info, "[%s][%d]getAllOnlineDeviceObj failed.", __FILE__, __LINE__);
        showRunEnd(false, error);
        return;
    }
    // m_nRun is set before showRunWait, which reads it to choose between showing and hiding the
    // busy sign.
    m_nRun = m_pRuns->run(m_pEngine->runCopy(), plan, error);
    m_pPage->setRunning(true);
    showRunWait();
}

void CMainPrePlanDlg::takeRunEnd(const MainPlanRunEnd& end)
{
    // An end that is not the awaited one changes nothing: with run 3 out, an end numbered 2 is
    // dropped.
    if (end.number != m_nRun)
        return;
    // The run state is cleared before the result is shown, because exec() on the success box
    // returns only when the box closes; the busy sign would turn behind it until then.
    m_nRun = 0;
    m_pPage->setRunning(false);
    showRunWait();
    showRunEnd(end.ok, end.error);
}

void CMainPrePlanDlg::showRunEnd(bool ok, const QString& error)
{
    if (ok) {
        // Started before exec(), which blocks: a timer started after it could not close the box.
        m_pSuccessTimer->start(NXGUI::KitScaledMs(kSuccessBoxMs));
        m_pSuccessBox->exec();
        return;
    }
    NxMessageBox::ShowInformation(this, NxMessageBox::Error, tr("Error"), error, NxMessageBox::Yes, tr("Yes"),
                                  QString());
    m_pPage->clearSelectedItem();
}

// Called when a run starts or ends and at each resize, so the sign may be turning already; it is
// then moved to the new middle without being started again.
void CMainPrePlanDlg::showRunWait()
{
    if (m_nRun == 0) {
        m_pBusy->stop();
        m_pBusy->hide();
        return;
    }
    m_pBusy->move((width() - NXGUI::NxBusySpinner::kSize) / 2, (height() - NXGUI::NxBusySpinner::kSize) / 2);
    m_pBusy->show();
    m_pBusy->raise();
    if (!m_pBusy->isSpinning())
        m_pBusy->start();
}

void CMainPrePlanDlg::sltClosePlanSuccessDlg()
{
    // The operator may have closed the box before the time ran out; there is then nothing to
    // accept.
    if (m_pSuccessBox->isVisible())
        m_pSuccessBox->accept();
    m_pSuccessBox->update();
}

// A QWidget subclass does not draw its style sheet background by itself, so it is drawn here
// through the style.
void CMainPrePlanDlg::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void CMainPrePlanDlg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeGrid();
    if (m_pBusy)
        showRunWait();
}

void CMainPrePlanDlg::placeGrid()
{
    if (!m_pPage)
        return;
    // For a panel of 1920 by 500, P is 1920 - 768 + 292 = 1444 and P / 5 is 288, so the grid
    // starts at x 238 and y (500 - 288) / 2 + 20 = 126. At a width of 1000, P / 5 is only 178 and
    // the minimum height of 180 applies.
    const int W = width();
    const int H = height();
    const int P = W - 2 * (W / 5) + 292;
    const int gridHeight = qMax(P / 5, m_pPage->minimumHeight());
    int y = (H - P / 5) / 2 + 20;
    // isHidden() rather than isVisible(), because the notice does not count as visible while the
    // panel itself is not yet shown. With its bottom edge at 130, y moves from 126 to 140.
    if (m_pNotice && !m_pNotice->isHidden())
        y = qMax(y, m_pNotice->geometry().bottom() + 10);
    m_pPage->setGeometry((W - P) / 2, y, P, gridHeight);
}
