#include "MainPrePlanPage.h"

#include "AddBtn.h"
#include "MainPrePlan.h"
#include "MainPrePlanConfg.h"
#include "MainPrePlanDisplayDlg.h"
#include "MainPrePlanEditDlg.h"
#include "MainPrePlanItem.h"

#include <chronica/QOperatorDB.h>
#include <formkit/base/ShadowEffect.h>
#include <formkit/dialogs/NxCustomDialog.h>
#include <formkit/dialogs/NxMessageBox.h>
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
    QVector<MainPlanInfo> plans;
    QString error;
    if (!m_pConfg->getAllMainPlanInfo(plans, error))
        Foundation::Console("getAllMainPlanInfo error, %s\n", error.toLocal8Bit().constData());
    for (const MainPlanInfo& plan : plans)
        addPlanItem(plan);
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

void MainPrePlanPage::addPlanItem(const MainPlanInfo& info)
{
    auto* item = new MainPrePlanItem(this);
    item->setPlanInfo(info);
    item->setMouseTracking(true);
    connect(item, &MainPrePlanItem::sgEdit, this, &MainPrePlanPage::sltItemEdit);
    connect(item, &MainPrePlanItem::sgDelete, this, &MainPrePlanPage::sltItemDelete);
    connect(item, &MainPrePlanItem::sgSelect, this, &MainPrePlanPage::sltItemSelect);
    m_items.append(item);
}

void MainPrePlanPage::removePlanItem(MainPrePlanItem* item)
{
    const int index = m_items.indexOf(item);
    if (index < 0)
        return;
    if (m_pSelectedItem == item)
        m_pSelectedItem = nullptr;
    item->setParent(nullptr);
    item->removeShadow();
    delete item;
    m_items.remove(index);
}

void MainPrePlanPage::updatePageCount()
{
    const int perPage = rowCount() * columnCount();
    const int count = m_items.size();
    if (count > perPage * maxPageCount())
        Foundation::Console("Error, mainpreplan item count out of range.\n");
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
    for (MainPrePlanItem* item : m_items) {
        item->hide();
        if (item != m_pSelectedItem)
            item->setEditMode(m_bEditMode);
    }
    m_pAddBtn->hide();
    if (m_pAddShadow)
        m_pAddShadow->hide();

    const int w = (W - 2 * s) / columnCount();
    const int h = w / 4;
    const int g = (W - columnCount() * w) / 2;
    const int perPage = rowCount() * columnCount();
    const int first = perPage * m_nCurrentPage;
    for (int j = 0; j < perPage; ++j) {
        const int r = j / columnCount();
        const int c = j % columnCount();
        const QRect cell(c * (w + g), r * (h + s) + 5, w, h);
        if (first + j >= m_items.size()) {
            m_pAddBtn->setGeometry(cell);
            m_pAddBtn->show();
            if (m_pAddShadow) {
                m_pAddShadow->attachWidget(m_pAddBtn);
                m_pAddShadow->setDefaultVisible(true);
            }
            break;
        }
        MainPrePlanItem* item = m_items[first + j];
        item->setGeometry(cell);
        item->setPlanInfo(item->planInfo()); // elides the name for the new width
        item->show();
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
        Foundation::Console("Error, gotopage index out of range.\n");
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
    if (on && m_pSelectedItem) {
        m_pSelectedItem->setSelected(false);
        m_pSelectedItem = nullptr;
    }
    for (MainPrePlanItem* item : m_items) {
        if (item != m_pSelectedItem)
            item->setEditMode(on);
    }
    m_bEditMode = on;
}

void MainPrePlanPage::clearSelectedItem()
{
    if (m_pSelectedItem)
        m_pSelectedItem->setSelected(false);
    m_pSelectedItem = nullptr;
}

void MainPrePlanPage::sltItemSelect()
{
    auto* item = qobject_cast<MainPrePlanItem*>(sender());
    if (!item)
        return;
    clearSelectedItem();
    item->setSelected(true);
    m_pSelectedItem = item;
    WriteOperatorLog(tr("enable mainpreplan %1").arg(item->planInfo().mainPlanName));
    emit itemSelected();
}

void MainPrePlanPage::sltAddPrePlanBtnClicked()
{
    runPlanDialog(nullptr);
}

void MainPrePlanPage::sltItemEdit()
{
    if (auto* item = qobject_cast<MainPrePlanItem*>(sender()))
        runPlanDialog(item);
}

void MainPrePlanPage::runPlanDialog(MainPrePlanItem* edited)
{
    QPointer<MainPrePlanItem> card(edited);
    NxCustomDialog dialog(NxCustomDialog::Ok | NxCustomDialog::Cancel, this, NXGUI::NxDialog::CloseButtonHint);
    dialog.setObjectName("MainPrePlanDialog");
    connect(&dialog, &NxCustomDialog::SignalOkButtonClicked, this, &MainPrePlanPage::sltOnDialogOKBtnClicked);
    dialog.setFixedSize(800, 535);
    dialog.SetTitle(edited ? tr("Edit MainPrePlan") : tr("Add MainPrePlan"));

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
    QVector<AmbixPlanInfo> scenes;
    QString sceneError;
    if (!m_pEngine->getAllAMBIXPlanInfo(scenes, sceneError))
        NxMessageBox::ShowInformation(this, tr("Prompt"), sceneError, NxMessageBox::Yes);
    if (edited && !card)
        return; // the card went while the lists were read

    auto* body = new CMainPrePlanEditDlg(this);
    body->setMainPrePlanConfg(m_pConfg);
    CMainPrePlan* engine = m_pEngine;
    body->details()->setTvWallDeviceReader([engine](const QString& devIP, TvWallDevInfo& device, QString& error) {
        return engine->getTvWallDevicePlans(devIP, device, error);
    });
    // Told after the row's own handling, from the dialog's event loop.
    connect(
        body->details(), &CPrePlanDetails::sgTvWallReadFailed, &dialog,
        [&dialog](const QString& error) { NxMessageBox::ShowInformation(&dialog, tr("Prompt"), error, NxMessageBox::Yes); },
        Qt::QueuedConnection);
    QString initError;
    if (card)
        body->initEditMode(tree, scenes, card->planInfo(), initError);
    else
        body->initAddMode(tree, scenes, initError);
    dialog.AddCentralWidget(body);

    const int result = dialog.exec();
    reportFileProblem();
    if (result != QDialog::Accepted) {
        body->resetDialog();
        return;
    }
    if (!edited) {
        addPlanItem(m_dialogResult);
        updatePageCount();
        updateItemsLayout();
        WriteOperatorLog(tr("add mainpreplan %1 success").arg(m_dialogResult.mainPlanName));
    } else if (card) {
        card->setPlanInfo(m_dialogResult);
        card->updateChildrenGeometry();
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
    QPointer<MainPrePlanItem> item(qobject_cast<MainPrePlanItem*>(sender()));
    if (!item)
        return;
    const int answer = NxMessageBox::ShowInformation(this, NxMessageBox::Warning, tr("Tips"),
                                                     tr("Are you sure to delete item?"),
                                                     NxMessageBox::Yes | NxMessageBox::No, tr("Yes"), tr("No"));
    if (answer != NxMessageBox::Ok || !item)
        return;
    const QString name = item->planInfo().mainPlanName;
    if (!m_pConfg->isMainPlanExist(name)) {
        reportFileProblem();
        Foundation::Console("find mainplan failed when delete.\n");
        return;
    }
    // A plan still in the file keeps its card.
    if (!m_pConfg->deleteOneMainPagePlan(name)) {
        reportFileProblem();
        NxMessageBox::ShowInformation(this, tr("Prompt"), tr("delete mainpreplan %1 failed").arg(name),
                                      NxMessageBox::Yes);
        return;
    }
    WriteOperatorLog(tr("delete mainpreplan %1 success").arg(name));
    removePlanItem(item);
    updatePageCount();
    updateItemsLayout();
}
