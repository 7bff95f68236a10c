#include "MainPrePlanPage.h"

#include "AddBtn.h"
#include "MainPrePlan.h"
#include "MainPrePlanConfg.h"
#include "MainPrePlanDisplayDlg.h"
#include "MainPrePlanEditDlg.h"
#include "MainPrePlanItem.h"

#include <chronica/QOperatorDB.h>
#include <formkit/base/NxSavedFile.h>
#include <formkit/base/ShadowEffect.h>
#include <formkit/dialogs/EscapeCancels.h>
#include <formkit/dialogs/NxCustomDialog.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/dialogs/ReturnPresses.h>
#include <foundation/Log.h>

#include <QMouseEvent>
#include <QPushButton>

using NXGUI::NxCustomDialog;
using NXGUI::NxMessageBox;

namespace {

// Arrows show while the pointer is this close to either side.
const int kArrowZone = 80;

void WriteOperatorLog(const QString& text)
{
    QOperatorDB::GetInstance()->insertTable(E_LOG_OPERATOR, text.toLocal8Bit().constData());
}

} // namespace

MainPrePlanPage::MainPrePlanPage(CMainPrePlan* engine, QWidget* parent) : QWidget(parent), m_pEngine(engine)
{
    setObjectName("MainPrePlanPage");
    m_pAddBtn = new AddBtn(tr("Click to add preplan"), this);
    m_pLeftBtn = new QPushButton(this);
    m_pRightBtn = new QPushButton(this);
    m_pConfg = new CMainPrePlanConfg(this);

    m_pAddShadow = MakePrePlanShadow();
    m_pAddShadow->attachWidget(m_pAddBtn);
    m_pAddShadow->hide();

    loadMainPlans();
    updatePageCount();
    updateItemsLayout();

    m_pLeftBtn->setObjectName("leftBtn");
    m_pLeftBtn->setToolTip(tr("Previous page"));
    m_pRightBtn->setObjectName("rightBtn");
    m_pRightBtn->setToolTip(tr("Next page"));
    m_pAddBtn->setObjectName("addPrePlanBtn");
    connect(m_pAddBtn, &QPushButton::clicked, this, &MainPrePlanPage::sltAddPrePlanBtnClicked);
    connect(m_pLeftBtn, &QPushButton::clicked, this, &MainPrePlanPage::sltLeftBtnClicked);
    connect(m_pRightBtn, &QPushButton::clicked, this, &MainPrePlanPage::sltRightBtnClicked);

    setMouseTracking(true);
    m_pAddBtn->setMouseTracking(true);
    m_pLeftBtn->hide();
    m_pRightBtn->hide();
}

MainPrePlanPage::~MainPrePlanPage()
{
    // The shadow is a sibling of the tile, a child of this grid: it goes with it.
    delete m_pAddShadow.data();
}

void MainPrePlanPage::loadMainPlans()
{
    QString error;
    m_plans.clear();
    m_bPlansRead = m_pConfg->getAllMainPlanInfo(m_plans, error);
    if (!m_bPlansRead)
        Foundation::Log(Foundation::LogLevel::Warning, "getAllMainPlanInfo error, %s\n",
                        error.toLocal8Bit().constData());
    reportFileProblem();
}

void MainPrePlanPage::reportFileProblem()
{
    const QString problem = m_pConfg->fileProblem();
    if (problem == m_strFileProblem)
        return;
    m_strFileProblem = problem;
    emit fileProblemChanged(problem);
}

MainPrePlanItem* MainPrePlanPage::makeCard()
{
    auto* item = new MainPrePlanItem(this);
    item->setMouseTracking(true);
    connect(item, &MainPrePlanItem::sgEdit, this, &MainPrePlanPage::sltItemEdit);
    connect(item, &MainPrePlanItem::sgDelete, this, &MainPrePlanPage::sltItemDelete);
    connect(item, &MainPrePlanItem::sgSelect, this, &MainPrePlanPage::sltItemSelect);
    return item;
}

int MainPrePlanPage::firstShownPlan() const
{
    return rowCount() * columnCount() * m_nCurrentPage;
}

QVector<MainPrePlanItem*> MainPrePlanPage::items() const
{
    return m_cards.mid(0, m_nShownCards);
}

int MainPrePlanPage::senderPlan() const
{
    const int cell = m_cards.indexOf(qobject_cast<MainPrePlanItem*>(sender()));
    return cell >= 0 && cell < m_nShownCards ? firstShownPlan() + cell : -1;
}

MainPrePlanItem* MainPrePlanPage::selectedItem() const
{
    const int cell = m_nSelected - firstShownPlan();
    return m_nSelected >= 0 && cell >= 0 && cell < m_nShownCards ? m_cards[cell] : nullptr;
}

MainPlanInfo MainPrePlanPage::selectedPlan() const
{
    return m_nSelected >= 0 && m_nSelected < m_plans.size() ? m_plans[m_nSelected] : MainPlanInfo();
}

void MainPrePlanPage::removePlan(int index)
{
    if (index < 0 || index >= m_plans.size())
        return;
    m_plans.remove(index);
    if (m_nSelected == index)
        m_nSelected = -1;
    else if (m_nSelected > index)
        --m_nSelected;
}

void MainPrePlanPage::updatePageCount()
{
    const int perPage = rowCount() * columnCount();
    const int count = m_plans.size();
    if (count > perPage * maxPageCount())
        Foundation::Log(Foundation::LogLevel::Warning, "Error, mainpreplan item count out of range.\n");
    // The page after the last card keeps room for the add tile, unless the grid is full.
    const int pages = count == perPage * maxPageCount() ? maxPageCount() : count / perPage + 1;
    if (pages == m_nPageCount)
        return;
    m_nPageCount = pages;
    emit pageCountChanged(pages);
    // A page that is gone cannot stay the current one.
    if (m_nCurrentPage >= pages) {
        m_nCurrentPage = pages - 1;
        emit currentPageIndexChanged(m_nCurrentPage);
    }
}

void MainPrePlanPage::updateItemsLayout()
{
    const int W = width();
    const int H = height();
    const int s = W / 48 - 10;
    const int perPage = rowCount() * columnCount();
    const int first = firstShownPlan();
    m_nShownCards = qBound(0, m_plans.size() - first, perPage);
    while (m_cards.size() < m_nShownCards)
        m_cards.append(makeCard());
    for (MainPrePlanItem* card : m_cards)
        card->hide();
    m_pAddBtn->hide();
    if (m_pAddShadow)
        m_pAddShadow->hide();

    const int w = (W - 2 * s) / columnCount();
    const int h = w / 4;
    const int g = (W - columnCount() * w) / 2;
    for (int j = 0; j < perPage; ++j) {
        const int r = j / columnCount();
        const int c = j % columnCount();
        const QRect cell(c * (w + g), r * (h + s) + 5, w, h);
        if (j >= m_nShownCards) {
            m_pAddBtn->setGeometry(cell);
            m_pAddBtn->show();
            if (m_pAddShadow) {
                m_pAddShadow->attachWidget(m_pAddBtn);
                m_pAddShadow->setDefaultVisible(true);
            }
            break;
        }
        MainPrePlanItem* card = m_cards[j];
        const bool selected = first + j == m_nSelected;
        card->setGeometry(cell);
        card->setPlanInfo(m_plans[first + j]); // also elides the name for the width
        if (card->isSelected() != selected)
            card->setSelected(selected);
        if (!selected)
            card->setEditMode(m_bEditMode);
        card->show();
    }
    if (m_nPageCount > 1) {
        m_pLeftBtn->setGeometry(4, H / 2 - 20, 40, 40);
        m_pRightBtn->setGeometry(W - 44, H / 2 - 20, 40, 40);
    }
}

void MainPrePlanPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateItemsLayout();
}

void MainPrePlanPage::mouseMoveEvent(QMouseEvent* event)
{
    const int x = event->pos().x();
    const int W = width();
    const bool inZone = (x >= 0 && x <= kArrowZone) || (x >= W - kArrowZone && x <= W);
    if (!inZone) {
        m_pLeftBtn->hide();
        m_pRightBtn->hide();
    } else if (m_nPageCount >= 2) {
        m_pLeftBtn->show();
        m_pRightBtn->show();
        m_pLeftBtn->raise();
        m_pRightBtn->raise();
    }
    QWidget::mouseMoveEvent(event);
}

void MainPrePlanPage::leaveEvent(QEvent* event)
{
    m_pLeftBtn->hide();
    m_pRightBtn->hide();
    QWidget::leaveEvent(event);
}

void MainPrePlanPage::gotoPage(int index)
{
    if (index < 0 || index >= m_nPageCount) {
        Foundation::Log(Foundation::LogLevel::Warning, "Error, gotopage index out of range.\n");
        return;
    }
    m_nCurrentPage = index;
    updateItemsLayout();
}

void MainPrePlanPage::sltLeftBtnClicked()
{
    if (m_nCurrentPage - 1 < 0)
        return;
    gotoPage(m_nCurrentPage - 1);
    emit currentPageIndexChanged(m_nCurrentPage);
}

void MainPrePlanPage::sltRightBtnClicked()
{
    if (m_nCurrentPage + 1 >= m_nPageCount)
        return;
    gotoPage(m_nCurrentPage + 1);
    emit currentPageIndexChanged(m_nCurrentPage);
}

void MainPrePlanPage::enterEditMode(bool on)
{
    if (on)
        clearSelectedItem();
    for (MainPrePlanItem* card : items())
        card->setEditMode(on);
    m_bEditMode = on;
}

void MainPrePlanPage::clearSelectedItem()
{
    if (MainPrePlanItem* card = selectedItem())
        card->setSelected(false);
    m_nSelected = -1;
}

void MainPrePlanPage::sltItemSelect()
{
    const int index = senderPlan();
    if (index < 0 || m_bRunning)
        return;
    clearSelectedItem();
    m_nSelected = index;
    selectedItem()->setSelected(true);
    WriteOperatorLog(tr("enable mainpreplan %1").arg(m_plans[index].mainPlanName));
    emit itemSelected();
}

void MainPrePlanPage::sltAddPrePlanBtnClicked()
{
    runPlanDialog(-1);
}

void MainPrePlanPage::sltItemEdit()
{
    const int index = senderPlan();
    if (index >= 0)
        runPlanDialog(index);
}

void MainPrePlanPage::runPlanDialog(int edited)
{
    // The boxes below run event loops: the edited plan must still be where it was.
    const QString editedName = edited >= 0 ? m_plans[edited].mainPlanName : QString();
    const auto editedIndex = [this, edited, editedName] {
        return edited >= 0 && edited < m_plans.size() && m_plans[edited].mainPlanName == editedName ? edited : -1;
    };
    NxCustomDialog dialog(NxCustomDialog::Ok | NxCustomDialog::Cancel, this, NXGUI::NxDialog::CloseButtonHint);
    dialog.setObjectName("MainPrePlanDialog");
    connect(&dialog, &NxCustomDialog::SignalOkButtonClicked, this, &MainPrePlanPage::sltOnDialogOKBtnClicked);
    dialog.setFixedSize(800, 535);
    dialog.SetTitle(edited >= 0 ? tr("Edit MainPrePlan") : tr("Add MainPrePlan"));
    NXGUI::CancelOnEscape(&dialog);
    // Return in the name field adds the plan, or says why it cannot.
    NXGUI::PressOnReturn(&dialog, dialog.Button(NxCustomDialog::Ok));

    QString error;
    if (!m_pEngine->getAllOnlineDeviceObj(error)) {
        NxMessageBox::ShowInformation(this, tr("Prompt"), error, NxMessageBox::Yes);
        return;
    }
    // The TV-wall devices only: the list reads a device's walls and pre-plans
    // when the operator opens its row (or when a stored choice names it).
    TvWallPlanTree tree;
    QString listError;
    if (!m_pEngine->getAllTvWallDevices(tree, listError))
        NxMessageBox::ShowInformation(this, tr("Prompt"), listError, NxMessageBox::Yes);
    if (edited >= 0 && editedIndex() < 0)
        return; // the plan went while the box showed

    auto* body = new CMainPrePlanEditDlg(this);
    body->setMainPrePlanConfg(m_pConfg);
    // A decoder may take seconds over its walls and pre-plans: read on the
    // bus's pool, the dialog going on meanwhile.
    body->details()->setTvWallDeviceReader(m_pEngine->detachedTvWallReader());
    body->details()->tvWallList()->setReadPool(m_pEngine->taskPool());
    // A controller may be slow or silent: each is read on the pool, its row
    // saying so; one that does not answer leaves the others' scene modes
    // listed, and an edited plan's choices on it kept as they are.
    body->details()->setControllersToRead(m_pEngine->onlineControllers(), m_pEngine->detachedSceneReader(),
                                          m_pEngine->taskPool(), m_pEngine->controllerNames());
    // Told after the row's own handling, from the dialog's event loop.
    const auto tell = [&dialog](const QString& error) {
        NxMessageBox::ShowInformation(&dialog, tr("Prompt"), error, NxMessageBox::Yes);
    };
    connect(body->details(), &CPrePlanDetails::sgTvWallReadFailed, &dialog, tell, Qt::QueuedConnection);
    connect(body->details(), &CPrePlanDetails::sgSceneReadFailed, &dialog, tell, Qt::QueuedConnection);
    QString initError;
    if (edited >= 0)
        body->initEditMode(tree, {}, m_plans[editedIndex()], initError);
    else
        body->initAddMode(tree, {}, initError);
    dialog.AddCentralWidget(body);

    const int result = dialog.exec();
    reportFileProblem();
    if (result != QDialog::Accepted) {
        body->resetDialog();
        return;
    }
    if (edited < 0) {
        // The cards of a file that could not be read come with the plan the
        // change found there.
        if (m_bPlansRead)
            m_plans.append(m_dialogResult);
        else
            loadMainPlans();
        updatePageCount();
        updateItemsLayout();
        WriteOperatorLog(tr("add mainpreplan %1 success").arg(m_dialogResult.mainPlanName));
    } else if (editedIndex() >= 0) {
        // The plan keeps its place among the cards (the file moved it to the end).
        m_plans[editedIndex()] = m_dialogResult;
        updateItemsLayout();
        WriteOperatorLog(tr("edit mainpreplan %1 success").arg(m_dialogResult.mainPlanName));
    }
}

void MainPrePlanPage::sltOnDialogOKBtnClicked()
{
    auto* dialog = qobject_cast<NxCustomDialog*>(sender());
    auto* body = dialog ? qobject_cast<CMainPrePlanEditDlg*>(dialog->GetAddedCentralWidget()) : nullptr;
    // A second OK while the accepted dialog fades out would save the plan again.
    if (!body || dialog->isClosing())
        return;
    m_dialogResult.reset();
    QString error;
    if (body->checkSelectedPrePlan(m_dialogResult, error) && body->saveMainPrePlan(m_dialogResult, error)) {
        dialog->accept();
        return;
    }
    reportFileProblem();
    NxMessageBox::ShowInformation(this, tr("Prompt"), error, NxMessageBox::Yes);
}

void MainPrePlanPage::sltItemDelete()
{
    const int index = senderPlan();
    if (index < 0)
        return;
    const QString name = m_plans[index].mainPlanName;
    const int answer = NxMessageBox::ShowInformation(this, NxMessageBox::Warning, tr("Tips"),
                                                     tr("Are you sure to delete item?"),
                                                     NxMessageBox::Yes | NxMessageBox::No, tr("Yes"), tr("No"));
    // The box ran an event loop: the plan must still be where it was.
    if (answer != NxMessageBox::Ok || index >= m_plans.size() || m_plans[index].mainPlanName != name)
        return;
    if (!m_pConfg->isMainPlanExist(name)) {
        reportFileProblem();
        Foundation::Log(Foundation::LogLevel::Warning, "find mainplan failed when delete.\n");
        return;
    }
    // A plan still in the file keeps its card.
    if (!m_pConfg->deleteOneMainPagePlan(name)) {
        reportFileProblem();
        const QString problem = m_pConfg->writeProblem();
        if (problem.isEmpty())
            NxMessageBox::ShowInformation(this, tr("Prompt"), tr("delete mainpreplan %1 failed").arg(name),
                                          NxMessageBox::Yes);
        else
            NxMessageBox::ShowNotSaved(this, tr("Prompt"), tr("The home plan %1").arg(name), problem);
        return;
    }
    WriteOperatorLog(tr("delete mainpreplan %1 success").arg(name));
    removePlan(index);
    updatePageCount();
    updateItemsLayout();
}
