#include "QConfigManager.h"

#include "QComManagerWidget.h"
#include "page/FormParts.h"
#include "plans/QProManagerWidget.h"

#include <formkit/base/CommonFun.h>
#include <formkit/dialogs/EscapeCancels.h>
#include <formkit/dialogs/NxMessageBox.h>

#include <QGridLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>

namespace {

QGridLayout* PageLayout(QWidget* page, const char* name, int left, int top, int right, int bottom)
{
    auto* layout = Named(new QGridLayout(page), name);
    layout->setSpacing(0);
    layout->setContentsMargins(left, top, right, bottom);
    return layout;
}

QScrollArea* PageScroll(QWidget* page, const char* name)
{
    auto* area = Named(new QScrollArea(page), name);
    area->setStyleSheet("border:none;\n");
    area->setWidgetResizable(true);
    UseKitScrollBars(area);
    return area;
}

} // namespace

// The dialog's content below the kit's own title bar.
void Ui::QConfigManager::setupUi(QWidget* form)
{
    form->setObjectName("QConfigManagerForm");
    form->setFixedSize(860, 544);

    wgtTool = Named(new QWidget(form), "wgtTool");
    wgtTool->setGeometry(0, 0, 860, 40);
    wgtTool->setMinimumSize(651, 40);
    wgtTool->setMaximumHeight(40);
    gridLayout_5 = Named(new QGridLayout(wgtTool), "gridLayout_5");
    gridLayout_5->setSpacing(0);
    gridLayout_5->setContentsMargins(0, 0, 0, gridLayout_5->contentsMargins().bottom());
    btnComponent = Named(new QPushButton(wgtTool), "btnComponent");
    btnComponent->setFixedSize(98, 40);
    btnComponent->setCheckable(true);
    btnComponent->setChecked(true);
    btnProgram = Named(new QPushButton(wgtTool), "btnProgram");
    btnProgram->setFixedSize(98, 40);
    btnProgram->setCheckable(true);
    gridLayout_5->addWidget(btnComponent, 0, 0);
    gridLayout_5->addWidget(btnProgram, 0, 1);
    gridLayout_5->addItem(new QSpacerItem(687, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);

    wgtPreview = Named(new QWidget(form), "wgtPreview");
    wgtPreview->setGeometry(0, 41, 860, 452);
    wgtPreview->setFixedSize(860, 452);
    gridLayout_3 = Named(new QGridLayout(wgtPreview), "gridLayout_3");
    gridLayout_3->setSpacing(0);
    gridLayout_3->setContentsMargins(0, 0, 0, 0);
    stackedWidget = Named(new QStackedWidget(wgtPreview), "stackedWidget");
    gridLayout_3->addWidget(stackedWidget, 0, 0);

    pageComponent = Named(new QWidget(), "pageComponent");
    gridLayout_2 = PageLayout(pageComponent, "gridLayout_2", 10, 5, 8, 10);
    scrollAreaCom = PageScroll(pageComponent, "scrollAreaCom");
    wgtComponent = new QComManagerWidget();
    wgtComponent->setGeometry(0, 0, 842, 437);
    scrollAreaCom->setWidget(wgtComponent);
    gridLayout_2->addWidget(scrollAreaCom, 0, 0);
    stackedWidget->addWidget(pageComponent);

    pageProgram = Named(new QWidget(), "pageProgram");
    gridLayout_4 = PageLayout(pageProgram, "gridLayout_4", 9, 5, 8, 10);
    scrollAreaPro = PageScroll(pageProgram, "scrollAreaPro");
    wgtProgram = new QProManagerWidget();
    wgtProgram->setGeometry(0, 0, 100, 30);
    scrollAreaPro->setWidget(wgtProgram);
    gridLayout_4->addWidget(scrollAreaPro, 0, 0);
    stackedWidget->addWidget(pageProgram);

    widget = Named(new QWidget(form), "widget");
    widget->setGeometry(0, 493, 860, 51);
    widget->setMinimumHeight(41);
    btnConform = Named(new QPushButton(widget), "btnConform");
    btnConform->setGeometry(696, 12, 70, 28);
    btnCancel = Named(new QPushButton(widget), "btnCancel");
    btnCancel->setGeometry(778, 12, 70, 28);
    retranslateUi(form);
    stackedWidget->setCurrentIndex(0);
}

void Ui::QConfigManager::retranslateUi(QWidget* form)
{
    form->setWindowTitle(::QConfigManager::tr("QConfigManager"));
    btnComponent->setText(::QConfigManager::tr("组件管理"));
    btnProgram->setText(::QConfigManager::tr("预案管理"));
    btnConform->setText(::QConfigManager::tr("确认"));
    btnCancel->setText(::QConfigManager::tr("取消"));
}

QConfigManager::QConfigManager(QWidget* parent)
    : NXGUI::NxCustomDialog(NXGUI::NxCustomDialog::StandardButtons(), parent, NXGUI::NxDialog::CloseButtonHint)
{
    setObjectName("QConfigManager");
    auto* form = new QWidget();
    ui.setupUi(form);
    AddCentralWidget(form);
    connect(ui.btnComponent, &QPushButton::clicked, this, &QConfigManager::sltOpenComponent);
    connect(ui.btnProgram, &QPushButton::clicked, this, &QConfigManager::sltOpenProgram);
    connect(ui.btnConform, &QPushButton::clicked, this, &QConfigManager::sltConfirm);
    connect(ui.btnCancel, &QPushButton::clicked, this, &QConfigManager::sltCancel);
    // Escape cancels. Return stays with the page's fields (a plan's rename
    // ends with it): it confirms nothing here.
    NXGUI::CancelOnEscape(this);
    connect(this, &QConfigManager::sgnUpdateKvmDevice, ui.wgtComponent, &QComManagerWidget::sltUpdateKvmDevice);
    connect(this, &QConfigManager::sgnUpdateKvmPlan, ui.wgtProgram, &QProManagerWidget::sltUpdateKvmPlan);
    // Names confirmed on the plan page close the dialog once the controller answered them.
    connect(ui.wgtProgram, &QProManagerWidget::sgnPlansSent, this, &QConfigManager::accept);
    ui.stackedWidget->setCurrentIndex(0);
    SetTitle(QString::fromLocal8Bit("配置管理"));
    // Confirmed, the dialog goes at once: while a closing dialog shrinks it
    // still holds the page, and a click on a control meanwhile would be lost.
    SetCloseAnimaEnable(false);
    if (NXGUI::CommonFun::GetSkinType() == NXGUI::SKIN_TYPE_DARK) {
        ui.pageComponent->setStyleSheet("QToolTip{border: 2px solid #616161;}");
        ui.pageProgram->setStyleSheet("QToolTip{border: 2px solid #616161;}");
    }
}

QConfigManager::~QConfigManager() = default;

void QConfigManager::SetData(SDKDeviceMgrSvr* pDeviceMgrSvr, QList<ComponentConfig>* pComponents,
                             std::vector<AmbixDeviceList> deviceLists, long lAmbixDeviceId, bool bDeviceOnline,
                             bool bDeviceExist, std::vector<AmbixDeviceInfo> controllers)
{
    m_vecControllers = std::move(controllers);
    m_pDeviceMgrSvr = pDeviceMgrSvr;
    m_pComponents = pComponents;
    m_vecAmbixDeviceList = std::move(deviceLists);
    m_lAmbixDeviceId = lAmbixDeviceId;
    m_bDeviceOnline = bDeviceOnline;
    m_bDeviceExist = bDeviceExist;
    InitComponentPage();
}

void QConfigManager::SetPlanSources(std::vector<QProManagerWidget::Source> sources, QStringList away)
{
    m_vecPlanSources = std::move(sources);
    m_listPlansAway = std::move(away);
}

void QConfigManager::InitComponentPage()
{
    ui.wgtComponent->Init(m_pComponents, m_vecAmbixDeviceList, m_vecControllers);
}

bool QConfigManager::CheckController()
{
    if (!m_bDeviceExist) {
        NXGUI::NxMessageBox::ShowInformation(nullptr, tr("Prompt"), tr("device is not exist"), NXGUI::NxMessageBox::Yes);
        return false;
    }
    if (!m_bDeviceOnline) {
        NXGUI::NxMessageBox::ShowInformation(nullptr, tr("Prompt"), tr("device is offline"), NXGUI::NxMessageBox::Yes);
        return false;
    }
    return true;
}

bool QConfigManager::CheckComponentPage()
{
    // Each row is judged by its own controller when confirmed (one that is
    // away keeps its binding): any controller on the page will do, whichever
    // the plan page shows. With none, the plan page's controller says why.
    return !m_vecAmbixDeviceList.empty() || CheckController();
}

void QConfigManager::sltOpenComponent()
{
    if (CheckComponentPage())
        ShowPage(0);
    else
        ShowPage(ui.stackedWidget->currentIndex()); // the buttons show the page that stays
}

void QConfigManager::sltOpenProgram()
{
    // Renames still out keep their tiles: the dialog closes with their answers.
    if (ui.wgtProgram->sending()) {
        ShowPage(ui.stackedWidget->currentIndex());
        return;
    }
    // Every controller's plans, each edited on its own controller; those of
    // a controller away show once it is back, as the page says. With none
    // here, the box says why there is nothing to edit.
    if (!m_vecPlanSources.empty()) {
        ShowPage(1);
        ui.wgtProgram->loadPlans(m_pDeviceMgrSvr, m_vecPlanSources, m_listPlansAway);
        return;
    }
    if (!CheckController()) {
        ShowPage(ui.stackedWidget->currentIndex());
        return;
    }
    ShowPage(1);
    ui.wgtProgram->loadPlans(m_pDeviceMgrSvr, m_lAmbixDeviceId);
}

void QConfigManager::ShowPage(int index)
{
    ui.stackedWidget->setCurrentIndex(index);
    ui.btnComponent->setChecked(index == 0);
    ui.btnProgram->setChecked(index == 1);
}

void QConfigManager::sltConfirm()
{
    if (ui.stackedWidget->currentIndex() == 0) {
        if (!CheckComponentPage())
            return;
        emit sgnUpdateKvmDevice();
    } else {
        emit sgnUpdateKvmPlan();
        // The names wait for the controller's answers; the dialog closes with
        // them (sgnPlansSent) and is not confirmed twice meanwhile.
        if (ui.wgtProgram->sending()) {
            ui.btnConform->setEnabled(false);
            return;
        }
    }
    accept();
}

void QConfigManager::sltCancel()
{
    close();
}
