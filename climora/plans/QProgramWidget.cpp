/*
 * Shows one plan as a tile and carries its renaming and deletion to the controller. The name box
 * may show an elided text while m_strPlanName holds the last accepted name, so the tile's own
 * writes to the box block its signals. sltDelPlan and modifyPlan start calls whose numbers stand
 * in m_nDelete and m_nModify, and onCallEnded matches an end to one of them. When a call got no
 * answer in time, the plans are read and the outcome is judged from them. The operator is told
 * before the page gets its signal.
 */
#include "QProgramWidget.h"

#include "SceneCalls.h"
#include "SceneRecords.h"
#include "page/AnswerTime.h"
#include "page/FormParts.h"

#include <formkit/base/CommonFun.h>
#include <formkit/base/ShadowEffect.h>
#include <formkit/dialogs/NxMessageBox.h>

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyleOption>

#include <cstring>
#include <utility>

void Ui::QProgramWidget::setupUi(QWidget* tile)
{
    tile->setObjectName("QProgramWidget");
    tile->resize(270, 72);
    btnUpdate = Placed(new QPushButton(tile), "btnUpdate", QRect(220, 8, 16, 16));
    btnDelete = Placed(new QPushButton(tile), "btnDelete", QRect(240, 8, 16, 16));
    btnConfirm = Placed(new QPushButton(tile), "btnConfirm", QRect(160, 28, 41, 25));
    labelPlanPic = Placed(new QLabel(tile), "labelPlanPic", QRect(22, 28, 33, 25));
    labelPlanPic->setAlignment(Qt::AlignCenter);
    labController = Placed(new QLabel(tile), "labController", QRect(22, 6, 190, 18));
    labController->hide();
    letName = Placed(new QLineEdit(tile), "letName", QRect(70, 30, 131, 26));
    letName->setMinimumSize(131, 0);
    letName->setMaximumSize(131, QWIDGETSIZE_MAX);
    retranslateUi(tile);
}

void Ui::QProgramWidget::retranslateUi(QWidget*)
{
    btnConfirm->setText(::QProgramWidget::tr("确认"));
}

QProgramWidget::QProgramWidget(const tagAmbixSceneItem& plan, std::weak_ptr<DeviceMgr::IDevice> device, QWidget* parent)
    : QWidget(parent), m_stPlan(plan), m_pDevice(device.lock()),
      m_pCalls(new SceneCalls([this](const SceneCalls::Call& call) { onCallEnded(call); }))
{
    ui.setupUi(this);
    connect(ui.btnUpdate, &QPushButton::clicked, this, &QProgramWidget::sltUpdatePlan);
    connect(ui.btnDelete, &QPushButton::clicked, this, &QProgramWidget::sltDelPlan);
    connect(ui.letName, &QLineEdit::textChanged, this, &QProgramWidget::on_letName_textChanged);
    ui.btnConfirm->hide();
    initializationUi();
    m_pShadow = AttachTileShadow(this);
}

QProgramWidget::~QProgramWidget()
{
    // The shadow does not go with the tile, so it is deleted here; the QPointer is null if the
    // page deleted it first.
    delete m_pShadow.data();
}

void QProgramWidget::setTaskPool(Foundation::TaskPool* pool)
{
    m_pCalls->setPool(pool);
}

void QProgramWidget::setControllerLabel(const QString& label)
{
    ui.labController->setText(ui.labController->fontMetrics().elidedText(label, Qt::ElideRight,
                                                                         ui.labController->width()));
    ui.labController->setToolTip(label);
    ui.labController->setVisible(!label.isEmpty());
}

void QProgramWidget::initializationUi()
{
    // "Get" hands names over in the controller's local code.
    m_strReadName = FieldText(m_stPlan.Name, sizeof m_stPlan.Name, true);
    // A name read that is too long for the page (made elsewhere) has no
    // accepted name until the operator types one; it is shown as it is.
    if (FitsPlanName(m_strReadName))
        m_strPlanName = m_strReadName;
    ui.letName->setToolTip(m_strReadName);
    showElided();
    ui.letName->installEventFilter(this);
}

QString QProgramWidget::shownName() const
{
    return m_strPlanName.isEmpty() ? m_strReadName : m_strPlanName;
}

void QProgramWidget::showElided()
{
    const QFont font = parentWidget() ? parentWidget()->font() : this->font();
    // Without the block, textChanged would hand the cut text to on_letName_textChanged, which
    // could store it as the plan's name.
    const QSignalBlocker block(ui.letName);
    ui.letName->setText(QFontMetrics(font).elidedText(shownName(), Qt::ElideRight, ui.letName->width()));
    ui.letName->setCursorPosition(0);
}

void QProgramWidget::on_letName_textChanged(QString text)
{
    // A text that does not fit is undone: the box goes back to the last accepted name, or to the
    // name read when there is none.
    if (FitsPlanName(text))
        m_strPlanName = text;
    else
        showElided();
}

bool QProgramWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui.letName) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter ends the rename, keeping what was typed; it is not the
                // dialog's to take.
                if (m_bEditing)
                    sltUpdatePlan();
                ui.letName->clearFocus();
                return true;
            }
        }
        if (event->type() == QEvent::FocusOut)
            showElided();
        else if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            ui.letName->setToolTip(shownName());
    }
    return QWidget::eventFilter(watched, event);
}

void QProgramWidget::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// Switches the rename look on and off. Ending it sends nothing: the typed name is already in
// m_strPlanName through textChanged, and goes out when the page calls modifyPlan.
void QProgramWidget::sltUpdatePlan()
{
    if (!m_bEditing) {
        ui.letName->setEnabled(true);
        ui.letName->setStyleSheet(NXGUI::CommonFun::GetSkinType() == NXGUI::SKIN_TYPE_DARK
                                      ? "border: 1px solid #747474"
                                      : "border: 1px solid #cccccc");
        // Typing goes to the whole name, selected.
        {
            // Blocked so that filling in the whole name does not count as typing; a name read that
            // is too long would be refused and elided again.
            const QSignalBlocker block(ui.letName);
            ui.letName->setText(shownName());
        }
        ui.letName->setFocus(Qt::OtherFocusReason);
        ui.letName->selectAll();
    } else {
        ui.letName->setStyleSheet("border: none");
    }
    m_bEditing = !m_bEditing;
}

void QProgramWidget::sltDelPlan()
{
    // The question names the plan and its controller.
    const QString question = tr("The plan \"%1\" of %2: %3?")
                                 .arg(m_strReadName, m_strControllerName, tr("Are you sure to delete this plan"));
    if (NXGUI::NxMessageBox::ShowInformation(nullptr, tr("Prompt"), question,
                                             NXGUI::NxMessageBox::Ok | NXGUI::NxMessageBox::Cancel) !=
        NXGUI::NxMessageBox::Ok)
        return;
    std::unique_ptr<tagAmbixSceneMode> mode = NewSceneMode("Delete");
    mode->Count = 1;
    // The plan to delete is named by its ID alone; the other fields stay as NewSceneMode made
    // them.
    std::memcpy(mode->Scenes[0].ID, m_stPlan.ID, sizeof m_stPlan.ID);
    // Sent off the GUI thread; the button waits with it, so it goes once.
    ui.btnDelete->setEnabled(false);
    m_nDelete = m_pCalls->manage(m_pDevice, std::move(mode));
}

void QProgramWidget::onCallEnded(const SceneCall& call)
{
    const bool modify = call.request != 0 && call.request == m_nModify;
    if (!modify && (call.request == 0 || call.request != m_nDelete))
        return;
    unsigned& request = modify ? m_nModify : m_nDelete;
    bool& readAgain = modify ? m_bModifyReadAgain : m_bDeleteReadAgain;
    // A call that timed out may still have been carried out. The read's number takes the place of
    // the call's, so modifying() stays true, or the delete button disabled, until the read ends.
    // The flag keeps an unanswered read from starting another.
    if (!readAgain && call.result != 0 && call.unanswered && readPlansAgain(request)) {
        readAgain = true;
        return;
    }
    const bool fromPlans = std::exchange(readAgain, false);
    request = 0;
    const QString id = FieldText(m_stPlan.ID, sizeof m_stPlan.ID, false);
    const tagAmbixSceneItem* plan = fromPlans && call.result == 0 ? FindScene(*call.mode, id) : nullptr;
    // After a read, a renaming is done when the plan is found by its ID with the name sent, and a
    // deletion when the ID is gone. A failed read also leaves `plan` null, but its result is not
    // 0, so it does not pass for a deletion. For example, a deletion times out and the read
    // returns 0 without the ID: done is true and the tile goes.
    bool done = call.result == 0;
    if (fromPlans)
        done = done && (modify ? plan && FieldText(plan->Name, sizeof plan->Name, true) == m_strSentName : !plan);
    // Neither the call nor the read made after it answered: no refusal.
    const bool unanswered = !done && call.result != 0 && call.unanswered;
    // The box waits for the operator; the tile may go meanwhile.
    QPointer<QProgramWidget> alive(this);
    if (modify) {
        // Null is passed when no answer came; a read that did answer but does not show the new
        // name counts as a failure.
        tellOutcome(fromPlans, done, unanswered ? nullptr : "修改预案失败");
        if (alive)
            emit sgnPlanModified(this, done, m_strSentName);
        return;
    }
    // Enabled before the box, while the tile is sure to exist; after a failure the operator can
    // try again.
    ui.btnDelete->setEnabled(true);
    tellOutcome(fromPlans, done, unanswered ? nullptr : "删除预案失败");
    if (alive && done)
        emit sgnDelPlan(this);
}

bool QProgramWidget::readPlansAgain(unsigned& request)
{
    // Without a device no read starts and `request` is left alone, so the caller goes on to report
    // the missing answer.
    if (!m_pDevice)
        return false;
    request = m_pCalls->manage(m_pDevice, NewSceneMode("Get"));
    return true;
}

void QProgramWidget::tellOutcome(bool readAgain, bool done, const char* failureText)
{
    // A success that came with the call's own answer matches none of these cases and shows no box.
    if (!done && !failureText)
        NXGUI::NxMessageBox::ShowInformation(nullptr, tr("Prompt"), NoAnswerText(), NXGUI::NxMessageBox::Yes);
    else if (!done)
        NXGUI::NxMessageBox::ShowInformation(nullptr, QString::fromLocal8Bit("提示"),
                                             QString::fromLocal8Bit(failureText), NXGUI::NxMessageBox::Yes);
    else if (readAgain)
        TellPlansShowItDone(nullptr);
}

void QProgramWidget::TellPlansShowItDone(QWidget* parent)
{
    NXGUI::NxMessageBox::ShowInformation(
        parent, tr("Prompt"), tr("The controller's answer did not come in time; its plans, read again, show it done"),
        NXGUI::NxMessageBox::Yes);
}

bool QProgramWidget::isRenamed() const
{
    // A name read that is too long leaves m_strPlanName empty, so such a tile is not sent until a
    // new name is accepted.
    return !m_strPlanName.isEmpty() && m_strPlanName != m_strReadName;
}

void QProgramWidget::modifyPlan()
{
    std::unique_ptr<tagAmbixSceneMode> mode = NewSceneMode("Modify");
    mode->Count = 1;
    // The plan goes out as it was read with only the name changed; m_stPlan keeps the old one. The
    // name sent is stored apart because the operator may type on while the call is out, and a
    // later read is compared with what was sent.
    mode->Scenes[0] = m_stPlan;
    SetSceneName(mode->Scenes[0], m_strPlanName);
    m_strSentName = m_strPlanName;
    m_nModify = m_pCalls->manage(m_pDevice, std::move(mode));
}
