#include "QAmbixMainWidget.h"

#include "BindingFileNotice.h"
#include "QAmbixOperator.h"
#include "SkinFolder.h"
#include "WPushButton.h"
#include "config/ComponentTypes.h"
#include "config/QComManagerWidget.h"
#include "config/QConfigManager.h"
#include "plans/QPlanWidget.h"
#include "plans/QProManagerWidget.h"
#include "plans/SceneCalls.h"
#include "plans/SceneRecords.h"
#include "store/CAmbixComponentStore.h"
#include "store/CSetting.h"

#include <chronica/QOperatorDB.h>
#include <formkit/base/CommonFun.h>
#include <formkit/base/NxSavedFile.h>
#include <formkit/dialogs/NxFileDialog.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <foundation/EventBus.h>
#include <foundation/Log.h>

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>
#include <cstring>

using DeviceMgr::IDevice;

namespace {

const char kSettingsGroup[] = "NormalConfig";
const char kSettingsKey[] = "AmbixConfigPath";

// A plan button grows with its name up to kPlanButtonWidth; a longer name is
// cut to that width less the margin.
constexpr int kPlanButtonWidth = 200;
constexpr int kPlanTextMargin = 20;

QString PlanButtonText(const QFontMetrics& metrics, const QString& name, Qt::TextElideMode mode)
{
    return metrics.elidedText(name, mode, kPlanButtonWidth - kPlanTextMargin);
}

// The left 22 x 22 pixels of a skin picture, for a menu button.
QIcon MenuIcon(const QString& file)
{
    return QIcon(QPixmap(g_strSkinFolder + file).copy(0, 0, 22, 22));
}

// The plan load's worker, after each of its tries.
void ReportPlanLoadTry(int attempt, int result)
{
    if (result == 0)
        Foundation::Console("第%d次自动加载预案成功\n", attempt);
    else
        Foundation::Log(Foundation::LogLevel::Warning, "第%d次自动加载预案失败", attempt);
}

constexpr int kPlanLoadTries = 5;

} // namespace

QAmbixMainWidget::QAmbixMainWidget(SvrBusContext* pContext, QWidget* parent)
    : QWidget(parent), m_pContext(pContext), m_pDeviceMgrSvr(new SDKDeviceMgrSvr(pContext)),
      m_pPlanLoads(new SceneCalls([this](const SceneCalls::Call& call) {
          OnPlansLoaded(call.request, call.mode.get(), call.result);
      })),
      m_pSceneCalls(new SceneCalls([this](const SceneCalls::Call& call) { OnPlanRun(call.request, call.result); }))
{
    for (SceneCalls* calls : {m_pPlanLoads.get(), m_pSceneCalls.get()})
        calls->setPool(pContext ? pContext->pTaskPool : nullptr);
    ui.setupUi(this);
    ui.stackedWgtAmbix->setCurrentIndex(0);

    connect(ui.btnImport, &QPushButton::clicked, this, &QAmbixMainWidget::sltImport);
    connect(ui.btnManager, &QPushButton::clicked, this, &QAmbixMainWidget::sltManager);
    connect(ui.btnNewPlan, &QPushButton::clicked, this, &QAmbixMainWidget::sltNewPlan);
    connect(this, &QAmbixMainWidget::SignalAutoNewPlan, this, &QAmbixMainWidget::sltSlotAutoNewPlan);
    connect(this, &QAmbixMainWidget::sgnEnableComponent, ui.wgtOperator, &QAmbixOperator::sltEnableCompontent);
    connect(this, &QAmbixMainWidget::sgnExistBindDevice, ui.wgtOperator, &QAmbixOperator::sltExistBindDevice);
    connect(this, &QAmbixMainWidget::sgnUpdateAmbixList, this, &QAmbixMainWidget::sltUpdateAmbixList);
    connect(this, &QAmbixMainWidget::sgnDeleteAmbixPlan, this, &QAmbixMainWidget::sltDeleteAmbixPlan);
    RegisterAmbixMetaTypes();

    ui.wgtImport->installEventFilter(this);
    InitButtonIcons();

    const QVariant stored = CSetting::GetInstance()->value(kSettingsGroup, kSettingsKey, QVariant());
    if (stored.type() == QVariant::String && !stored.toString().isEmpty()) {
        connect(this, &QAmbixMainWidget::sgnAutoImport, this, &QAmbixMainWidget::sltAutoImport,
                Qt::QueuedConnection);
        emit sgnAutoImport(stored.toString());
    }
    if (NXGUI::CommonFun::GetSkinType() == NXGUI::SKIN_TYPE_DARK)
        ui.wgtOperator->setStyleSheet("QToolTip{border: 2px solid #616161;}");
}

QAmbixMainWidget::~QAmbixMainWidget()
{
    // The bus lock is taken for each: a callback running right now ends first,
    // and none starts afterwards.
    if (Foundation::CEventBus* bus = m_pContext ? m_pContext->pEventBus : nullptr) {
        if (m_nListSubscription)
            bus->Unsubscribe<DeviceMgr::tagAmbixDeviceList>(m_nListSubscription);
        if (m_nClearPlanSubscription)
            bus->Unsubscribe<DeviceMgr::AmbixDeviceClearPlanEvent>(m_nClearPlanSubscription);
        if (m_nDeletedSubscription)
            bus->Unsubscribe<DeviceMgr::AmbixDeviceDeletedEvent>(m_nDeletedSubscription);
    }
    emit sgnPageDestroying();
}

void QAmbixMainWidget::InitButtonIcons()
{
    g_strSkinFolder = NXGUI::CommonFun::GetSkinFolderPath();
    const struct {
        WPushButton* button;
        const char* normal;
        const char* hover;
    } buttons[] = {
        {ui.btnImport, "/DeviceManage/import_normal.png", "/DeviceManage/import_select.png"},
        {ui.btnManager, "/AMBIX/set_normal.png", "/AMBIX/set_select.png"},
        {ui.btnNewPlan, "/DeviceManage/add_normal.png", "/DeviceManage/add_select.png"},
    };
    for (const auto& entry : buttons) {
        const QIcon icons[2] = {MenuIcon(entry.normal), MenuIcon(entry.hover)};
        entry.button->setIcon(icons[0]);
        entry.button->SetIcons(icons, 2);
    }
}

void QAmbixMainWidget::OnSlotEventListen()
{
    Foundation::CEventBus* bus = m_pContext ? m_pContext->pEventBus : nullptr;
    if (!bus || m_nListSubscription)
        return;
    m_nListSubscription = bus->Subscribe<DeviceMgr::tagAmbixDeviceList>(
        [this](const DeviceMgr::tagAmbixDeviceList& event) { emit sgnUpdateAmbixList(event.devices); });
    m_nClearPlanSubscription = bus->Subscribe<DeviceMgr::AmbixDeviceClearPlanEvent>(
        [this](const DeviceMgr::AmbixDeviceClearPlanEvent& event) { emit sgnDeleteAmbixPlan(event); });
    m_nDeletedSubscription =
        bus->Subscribe<DeviceMgr::AmbixDeviceDeletedEvent>([this](const DeviceMgr::AmbixDeviceDeletedEvent&) {
            QMetaObject::invokeMethod(this, [this] { OnDeviceDeleted(); }, Qt::QueuedConnection);
        });
}

bool QAmbixMainWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui.wgtImport && event->type() == QEvent::MouseButtonPress &&
        (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton))
        sltImport();
    return QWidget::eventFilter(watched, event);
}

void QAmbixMainWidget::sltImport()
{
    ImportConfig(QString());
}

void QAmbixMainWidget::sltAutoImport(QString strPath)
{
    ImportConfig(strPath);
}

void QAmbixMainWidget::ImportConfig(const QString& path)
{
    const bool automatic = !path.isEmpty();
    QString file = path;
    if (!automatic) {
        file = NXGUI::NxFileDialog::GetOpenFileName(this, tr("Open File"), QString(), tr("json File (*.json)"));
        if (file.isEmpty())
            return;
    }
    ConfigureInfo info;
    if (!QArchivum::ImportConfigure(file, info, QString())) {
        // A stored layout that no longer imports is forgotten; one that could
        // not be read (a drive not mounted yet) is tried again next time.
        if (automatic && !QArchivum::lastImportReadNothing())
            CSetting::GetInstance()->setValue(kSettingsGroup, kSettingsKey, QString());
        NXGUI::NxMessageBox::ShowInformation(this, tr("Prompt"), QArchivum::getLastError(), NXGUI::NxMessageBox::Yes);
        return;
    }
    if (info.nKind == 1) {
        NXGUI::NxMessageBox::ShowInformation(this, tr("Prompt"), tr("This config is pad config,not pc config"),
                                             NXGUI::NxMessageBox::Yes);
        return;
    }
    CAmbixComponentStore* store = CAmbixComponentStore::GetInstance();
    // A new layout is stored before it is shown, and its controls start
    // unbound; whatever cannot be saved leaves the old layout with its
    // bindings, as the next start would find them.
    if (!automatic && !StoreLayoutChoice(file, store))
        return;
    if (!info.listPages.isEmpty()) {
        m_listComponent = info.listPages.first();
        SortComponents();
        // Only components with a control take a place: the panel, the binding
        // rows and the binding file then pair by position.
        m_listComponent.erase(std::remove_if(m_listComponent.begin(), m_listComponent.end(),
                                             [](const ComponentConfig& c) { return !IsComponentType(c.nType); }),
                              m_listComponent.end());
        ui.wgtOperator->init(m_pContext, m_pDeviceMgrSvr.get(), m_listComponent);
    }
    ui.stackedWgtAmbix->setCurrentIndex(1);
    if (!automatic) {
        QOperatorDB::GetInstance()->insertTable(
            E_LOG_OPERATOR, tr("Ambix Import Config[%1]").arg(file).toLocal8Bit().constData());
        NXGUI::NxMessageBox::ShowInformation(this, NXGUI::NxMessageBox::Prompt, tr("Prompt"), tr("import file success"),
                                             NXGUI::NxMessageBox::Ok, QString(), QString());
    } else {
        std::vector<AmbixDeviceInfo> records;
        if (store->ReadAll(records) >= 0)
            ui.wgtOperator->applyBindings(records);
        else
            ReportUnreadBindingFile(this);
    }
    ReportMovedBindingFile(this);
}

bool QAmbixMainWidget::StoreLayoutChoice(const QString& file, CAmbixComponentStore* store)
{
    CSetting* settings = CSetting::GetInstance();
    const QString before = settings->value(kSettingsGroup, kSettingsKey, QString()).toString();
    QString reason;
    if (!settings->setValue(kSettingsGroup, kSettingsKey, file, &reason)) {
        NXGUI::NxMessageBox::ShowInformation(this, tr("Prompt"), NXGUI::NotSavedText(tr("The room layout choice"), reason),
                                             NXGUI::NxMessageBox::Yes);
        return false;
    }
    if (store->RemoveAll())
        return true;
    // The old layout's bindings stay: so does the old layout, or they would
    // pair with the new one's controls.
    settings->setValue(kSettingsGroup, kSettingsKey, before);
    QString problem = store->SaveProblem();
    if (problem.isEmpty())
        problem = store->ReadFailed() ? NXGUI::UnreadFileReason(store->ReadError())
                                      : tr("the binding file cannot be read");
    NXGUI::NxMessageBox::ShowInformation(this, tr("Prompt"), NXGUI::NotSavedText(tr("The room layout choice"), problem),
                                         NXGUI::NxMessageBox::Yes);
    return false;
}

void QAmbixMainWidget::SortComponents()
{
    std::vector<ComponentConfig> items(m_listComponent.begin(), m_listComponent.end());
    const std::size_t n = items.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const ComponentConfig& a = items[i];
            const ComponentConfig& b = items[j];
            if ((a.nX >= b.nX && a.nY >= b.nY) || a.nY >= b.nY + b.nHeight)
                std::swap(items[i], items[j]);
        }
    }
    m_listComponent.clear();
    for (const ComponentConfig& item : items)
        m_listComponent.append(item);
}

void QAmbixMainWidget::sltUpdateAmbixList(AmbixDeviceList list)
{
    m_vecAmbixDeviceList.push_back(list);
    std::vector<AmbixDeviceInfo> all;
    for (const AmbixDeviceList& each : m_vecAmbixDeviceList)
        all.insert(all.end(), each.begin(), each.end());
    ui.wgtOperator->updateDeviceList(all);
}

void QAmbixMainWidget::SetAmbixDevice(long deviceId)
{
    m_lAmbixDeviceId = deviceId;
    m_bDeviceExist = true;
    m_bDeviceOnline = true;
    emit SignalAutoNewPlan();
}

void QAmbixMainWidget::sltSlotAutoNewPlan()
{
    AutoLoadPlans();
}

bool QAmbixMainWidget::FindController(std::shared_ptr<IDevice>& device) const
{
    device = m_pDeviceMgrSvr->FindDevice(m_lAmbixDeviceId.load()).lock();
    return device != nullptr;
}

void QAmbixMainWidget::AutoLoadPlans()
{
    // A controller that stays silent would hold the GUI thread for its answer
    // time at each try: the tries run on the bus's pool. A load asked before
    // counts for nothing now, and makes no more tries.
    m_nPlanLoad = 0;
    m_pPlanLoads->dropAll();
    std::shared_ptr<IDevice> device;
    if (!FindController(device))
        return;
    m_lPlanLoadController = m_lAmbixDeviceId.load();
    m_nPlanLoad = m_pPlanLoads->manage(device, NewSceneMode("Get"), kPlanLoadTries, &ReportPlanLoadTry);
}

bool QAmbixMainWidget::HasController(long controller) const
{
    return controller == m_lAmbixDeviceId.load() && m_bDeviceExist.load() && m_bDeviceOnline.load();
}

void QAmbixMainWidget::OnPlanRun(unsigned request, int result)
{
    const auto run = m_mapPlanRuns.find(request);
    if (run == m_mapPlanRuns.end())
        return; // its controller went
    const long controller = run->second;
    m_mapPlanRuns.erase(run);
    if (result != 0 && HasController(controller))
        NXGUI::NxMessageBox::ShowInformation(this, QString::fromLocal8Bit("提示"),
                                             QString::fromLocal8Bit("控制情景模式失败"), NXGUI::NxMessageBox::Yes);
}

void QAmbixMainWidget::OnPlansLoaded(unsigned request, const tagAmbixSceneMode* mode, int result)
{
    if (request == 0 || request != m_nPlanLoad)
        return; // an older load's answer, or one of a controller that went
    m_nPlanLoad = 0;
    if (result != 0 || !mode || !HasController(m_lPlanLoadController))
        return;
    const int count = std::min<int>(std::max<int>(mode->Count, 0), AMBIX_MAX_SCENES);
    for (int i = 0; i < count; ++i) {
        const tagAmbixSceneItem& scene = mode->Scenes[i];
        if (scene.Name[0] != '\0' && scene.ID[0] != '\0')
            sltNewButton(FieldText(scene.Name, sizeof scene.Name, true), FieldText(scene.ID, sizeof scene.ID, false));
    }
}

void QAmbixMainWidget::ForgetSceneCalls()
{
    m_nPlanLoad = 0;
    m_pPlanLoads->dropAll();
    m_mapPlanRuns.clear();
}

void QAmbixMainWidget::sltNewButton(QString strPlanName, QString strModeID)
{
    auto* button = new QPushButton(strPlanName, ui.planWgt);
    button->setToolTip(strPlanName);
    button->setCheckable(true);
    button->setFixedHeight(26);
    button->setMinimumWidth(30);
    button->setMaximumWidth(kPlanButtonWidth);
    connect(button, &QPushButton::clicked, this, &QAmbixMainWidget::sltControlPlan);
    button->setObjectName("btnPlan");
    button->setProperty("ModeID", strModeID);
    button->show();
    if (!m_pPlanButtonGroup) {
        m_pPlanButtonGroup = new QButtonGroup(this);
        m_pPlanButtonGroup->setExclusive(true);
    }
    m_pPlanButtonGroup->addButton(button, -1);
    m_vecPlanButton.push_back(button);
    ui.hLayout->insertWidget(ui.hLayout->count(), button, 0);
    button->setText(PlanButtonText(fontMetrics(), strPlanName, Qt::ElideMiddle));
    button->setProperty("AllName", strPlanName);
}

void QAmbixMainWidget::sltControlPlan()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    button->setChecked(true);
    const QString modeId = button->property("ModeID").toString();
    std::shared_ptr<IDevice> device;
    if (!FindController(device))
        return;
    // Sent off the GUI thread; a refusal is told when the answer comes.
    const unsigned request = m_pSceneCalls->run(device, modeId.toLocal8Bit());
    m_mapPlanRuns[request] = m_lAmbixDeviceId.load();
}

void QAmbixMainWidget::sltUpdateProgram(QString ID, QString name)
{
    for (QPushButton* button : m_vecPlanButton) {
        if (button->property("ModeID").toString() != ID)
            continue;
        button->setText(name);
        button->setToolTip(name);
        button->setText(PlanButtonText(fontMetrics(), name, Qt::ElideRight));
        button->setProperty("AllName", name);
        return;
    }
}

void QAmbixMainWidget::sltDelProgram(QString ID)
{
    for (auto it = m_vecPlanButton.begin(); it != m_vecPlanButton.end(); ++it) {
        if ((*it)->property("ModeID").toString() == ID) {
            (*it)->deleteLater();
            m_vecPlanButton.erase(it);
            return;
        }
    }
}

void QAmbixMainWidget::sltDeleteAmbixPlan(AmbixDeviceClearPlanEvent)
{
    ForgetSceneCalls();
    m_vecAmbixDeviceList.clear();
    for (QPushButton* button : m_vecPlanButton)
        button->deleteLater();
    m_vecPlanButton.clear();
    emit sgnEnableComponent();
    m_bDeviceOnline = false;
}

void QAmbixMainWidget::OnDeviceDeleted()
{
    ForgetSceneCalls();
    m_vecAmbixDeviceList.clear();
    emit sgnExistBindDevice();
    m_bDeviceExist = false;
}

void QAmbixMainWidget::sltManager()
{
    QConfigManager dialog(this);
    std::vector<AmbixDeviceInfo*> infos;
    dialog.SetData(m_pDeviceMgrSvr.get(), &m_listComponent, m_vecAmbixDeviceList, m_lAmbixDeviceId.load(),
                   m_bDeviceOnline.load(), m_bDeviceExist.load());
    connect(dialog.componentPage(), &QComManagerWidget::sgnUpdateKvmControl, ui.wgtOperator,
            &QAmbixOperator::sltUpdateKvmControl);
    dialog.planManager()->setTaskPool(m_pSceneCalls->pool());
    connect(dialog.planManager(), &QProManagerWidget::sgnDelProgram, this, &QAmbixMainWidget::sltDelProgram);
    connect(dialog.planManager(), &QProManagerWidget::sgnUpdateProgram, this, &QAmbixMainWidget::sltUpdateProgram);
    connect(ui.wgtOperator, &QAmbixOperator::sgnGetKvmControl, dialog.componentPage(),
            &QComManagerWidget::sltGetKvmControl);
    ui.wgtOperator->getControlInfos(infos);
    emit ui.wgtOperator->sgnGetKvmControl(infos);
    dialog.exec();
}

void QAmbixMainWidget::sltNewPlan()
{
    QPlanWidget dialog(this);
    dialog.setTaskPool(m_pSceneCalls->pool());
    connect(this, &QAmbixMainWidget::sgnDeviceMgrSvr, &dialog, &QPlanWidget::sltDeviceMgrSvr);
    connect(&dialog, &QPlanWidget::sgnNewPlan, this, &QAmbixMainWidget::sltNewButton);
    emit sgnDeviceMgrSvr(m_pDeviceMgrSvr.get());
    std::vector<AmbixDeviceInfo*> infos;
    ui.wgtOperator->getControlInfos(infos);
    dialog.setComponents(m_listComponent, infos, m_bDeviceOnline.load(), m_bDeviceExist.load());
    dialog.exec();
}
