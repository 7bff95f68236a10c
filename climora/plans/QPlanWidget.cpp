#include "QPlanWidget.h"

#include "QComManagerWidgetPlan.h"
#include "QProgramWidget.h"
#include "SceneRecords.h"
#include "page/AnswerTime.h"
#include "page/FormParts.h"
#include "page/QAmbixMainWidget.h"

#include <formkit/dialogs/EscapeCancels.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/dialogs/ReturnPresses.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>
#include <utility>

namespace {

// The main page holds at most this many plans.
constexpr int kMaxPlans = 16;

} // namespace

// The dialog's content below the kit's own title bar.
void Ui::QPlanWidget::setupUi(QWidget* form)
{
    form->setObjectName("QPlanWidgetForm");
    form->setFixedSize(860, 516);

    widget = Placed(new QWidget(form), "widget", QRect(0, 6, 860, 37));
    widget->setMinimumSize(0, 31);
    label = Placed(new QLabel(widget), "label", QRect(10, 8, 54, 16));
    label->setMinimumSize(54, 12);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    letPlanName = Placed(new QLineEdit(widget), "letPlanName", QRect(70, 2, 141, 27));

    wgtNewPlan = Placed(new QWidget(form), "wgtNewPlan", QRect(0, 43, 860, 431));
    gridLayout = Named(new QGridLayout(wgtNewPlan), "gridLayout");
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(10, 5, 10, 10);
    scrollAreaNewPlan = Named(new QScrollArea(wgtNewPlan), "scrollAreaNewPlan");
    scrollAreaNewPlan->setWidgetResizable(true);
    UseKitScrollBars(scrollAreaNewPlan);
    wgtComManager = new QComManagerWidgetPlan();
    wgtComManager->setGeometry(0, 0, 838, 414);
    scrollAreaNewPlan->setWidget(wgtComManager);
    gridLayout->addWidget(scrollAreaNewPlan, 0, 0);

    widget_2 = Placed(new QWidget(form), "widget_2", QRect(0, 471, 860, 45));
    widget_2->setMinimumSize(0, 30);
    btnConform = Placed(new QPushButton(widget_2), "btnConform", QRect(696, 9, 70, 28));
    btnCancel = Placed(new QPushButton(widget_2), "btnCancel", QRect(778, 9, 70, 28));
    retranslateUi(form);
    // The caption takes the width its text needs, right-aligned before the box.
    const int width = qMax(label->width(), label->sizeHint().width());
    label->setGeometry(label->x() + label->width() - width, label->y(), width, label->height());
}

void Ui::QPlanWidget::retranslateUi(QWidget* form)
{
    form->setWindowTitle(::QPlanWidget::tr("QPlanWidget"));
    label->setText(::QPlanWidget::tr("预案名称"));
    btnConform->setText(::QPlanWidget::tr("确认"));
    btnCancel->setText(::QPlanWidget::tr("取消"));
}

QPlanWidget::QPlanWidget(QWidget* parent)
    : NXGUI::NxCustomDialog(NXGUI::NxCustomDialog::StandardButtons(), parent, NXGUI::NxDialog::CloseButtonHint),
      m_pCalls(new SceneCalls([this](const SceneCalls::Call& call) { onCreated(call); }))
{
    setObjectName("QPlanWidget");
    auto* form = new QWidget();
    ui.setupUi(form);
    AddCentralWidget(form);
    connect(ui.btnConform, &QPushButton::clicked, this, &QPlanWidget::sltConfirm);
    connect(ui.btnCancel, &QPushButton::clicked, this, &QPlanWidget::sltCancel);
    // Return in the name field confirms, Escape cancels.
    NXGUI::PressOnReturn(this, ui.btnConform);
    NXGUI::CancelOnEscape(this);
    connect(ui.letPlanName, &QLineEdit::textChanged, this, &QPlanWidget::on_letPlanName_textChanged);
    SetTitle(QString::fromLocal8Bit("新建预案"));
    // Closed, the dialog goes at once: while a closing dialog shrinks it
    // still holds the page, and a click on it meanwhile would be lost.
    SetCloseAnimaEnable(false);
}

QPlanWidget::~QPlanWidget() = default;

void QPlanWidget::setTaskPool(Foundation::TaskPool* pool)
{
    m_pCalls->setPool(pool);
}

void QPlanWidget::sltDeviceMgrSvr(SDKDeviceMgrSvr* pSvr)
{
    if (pSvr)
        m_pDeviceMgrSvr = pSvr;
}

void QPlanWidget::setComponents(const QList<ComponentConfig>& components, const std::vector<AmbixDeviceInfo*>& bindings,
                                bool bDeviceOnline, bool bDeviceExist)
{
    m_bDeviceOnline = bDeviceOnline;
    m_bDeviceExist = bDeviceExist;
    ui.wgtComManager->initComponents(m_pDeviceMgrSvr, components, bindings);
}

void QPlanWidget::on_letPlanName_textChanged(QString text)
{
    if (FitsPlanName(text))
        m_strPlanName = text;
    else
        ui.letPlanName->setText(m_strPlanName);
}

void QPlanWidget::sltConfirm()
{
    if (!m_pDeviceMgrSvr) {
        accept();
        return;
    }
    // Ticked bound rows name the controller the plan goes to, and collectSteps
    // judges that one; without them the controller the page follows is judged.
    const bool rowsNameController = ui.wgtComManager->anyBoundRowTicked();
    if (!rowsNameController && !m_bDeviceExist) {
        NXGUI::NxMessageBox::ShowInformation(nullptr, tr("Prompt"), tr("device is not exist"),
                                             NXGUI::NxMessageBox::Yes);
        return;
    }
    if (!rowsNameController && !m_bDeviceOnline) {
        NXGUI::NxMessageBox::ShowInformation(nullptr, tr("Prompt"), tr("device is offline"), NXGUI::NxMessageBox::Yes);
        return;
    }
    const QString name = ui.letPlanName->text();
    if (name.isEmpty()) {
        NXGUI::NxMessageBox::ShowInformation(this, tr("Prompt"), tr("Plan Name can not empty"),
                                             NXGUI::NxMessageBox::Yes);
        return;
    }
    std::unique_ptr<tagAmbixSceneMode> plan = NewSceneMode("New");
    plan->Count = 1;
    SetSceneName(plan->Scenes[0], name);
    std::vector<SceneCalls::Step> steps;
    if (!ui.wgtComManager->collectSteps(m_pDeviceMgrSvr, steps))
        return;
    // A controller holds 16 plans at most; the other controllers' plans on the row do not count.
    std::shared_ptr<DeviceMgr::IDevice> on = steps.empty() ? nullptr : steps.back().device.lock();
    auto* page = qobject_cast<QAmbixMainWidget*>(parentWidget());
    if (page && page->GetPlanButtonCount(on ? on->GetDeviceId() : 0) >= kMaxPlans) {
        // Which controller is full: another one may still take the plan.
        NXGUI::NxMessageBox::ShowInformation(
            this, tr("Prompt"),
            tr("%1: %2").arg(page->ControllerLabel(on ? on->GetDeviceId() : 0), tr("Plan Num is too more,only 16")),
            NXGUI::NxMessageBox::Yes);
        return;
    }
    // The states are read and the plan sent off the GUI thread (each call
    // waits for its controller's answer); the button waits with them.
    ui.btnConform->setEnabled(false);
    m_strSentName = name;
    m_lCreatedOn = on ? on->GetDeviceId() : 0;
    m_nCreate = m_pCalls->create(std::move(steps), std::move(plan));
}

void QPlanWidget::onCreated(const SceneCalls::Call& call)
{
    if (call.request != m_nCreate)
        return;
    m_nCreate = 0;
    const bool fromPlans = std::exchange(m_bReadAgain, false);
    if (!fromPlans && call.failedStep < 0 && call.result != 0 && call.unanswered && readPlansAgain())
        return;
    ui.btnConform->setEnabled(true);
    const bool shown = isVisible();
    QString id;
    if (call.result == 0 && call.mode)
        id = fromPlans ? madePlan(*call.mode)
                       : FieldText(call.mode->Scenes[0].ID, sizeof call.mode->Scenes[0].ID, false);
    if (call.failedStep >= 0) {
        ui.wgtComManager->showStepFailure(static_cast<std::size_t>(call.failedStep));
    } else if (call.result != 0 || !call.mode || (fromPlans && id.isEmpty())) {
        // Neither "New" nor the read made after it answered: no refusal.
        const bool unanswered = call.result != 0 && call.unanswered;
        NXGUI::NxMessageBox::ShowInformation(shown ? this : nullptr, tr("Prompt"),
                                             unanswered ? NoAnswerText() : QString::fromLocal8Bit("新建预案失败"),
                                             NXGUI::NxMessageBox::Yes);
    } else {
        if (fromPlans)
            QProgramWidget::TellPlansShowItDone(shown ? this : nullptr);
        // Made on the controller: its button comes also when the dialog was closed meanwhile.
        emit sgnNewPlan(m_strSentName, id);
        if (shown)
            accept();
    }
    emit sgnCreateEnded();
}

bool QPlanWidget::readPlansAgain()
{
    std::shared_ptr<DeviceMgr::IDevice> device =
        m_pDeviceMgrSvr && m_lCreatedOn != 0 ? m_pDeviceMgrSvr->FindDevice(m_lCreatedOn).lock() : nullptr;
    if (!device)
        return false;
    m_bReadAgain = true;
    m_nCreate = m_pCalls->manage(device, NewSceneMode("Get"));
    return true;
}

QString QPlanWidget::madePlan(const tagAmbixSceneMode& plans) const
{
    auto* page = qobject_cast<QAmbixMainWidget*>(parentWidget());
    const int count = std::min<int>(std::max<int>(plans.Count, 0), AMBIX_MAX_SCENES);
    for (int i = count - 1; i >= 0; --i) {
        const tagAmbixSceneItem& plan = plans.Scenes[i];
        const QString id = FieldText(plan.ID, sizeof plan.ID, false);
        if (!id.isEmpty() && FieldText(plan.Name, sizeof plan.Name, true) == m_strSentName &&
            !(page && page->HasPlanButton(id, m_lCreatedOn)))
            return id;
    }
    return QString();
}

void QPlanWidget::sltCancel()
{
    close();
}
