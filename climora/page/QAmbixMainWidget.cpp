#include "QAmbixMainWidget.h"

#include "AnswerTime.h"
#include "BindingFileNotice.h"
#include "ControllerNames.h"
#include "PlanStrip.h"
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
#include <services/devicemgr/DeviceCodes.h>
#include <toolgrain/Util.h>

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>
#include <cstring>

using DeviceMgr::IDevice;

namespace {

const char kSettingsGroup[] = "NormalConfig";
const char kSettingsKey[] = "AmbixConfigPath";

// A plan button grows with its name up to kPlanButtonWidth; a longer name is
// cut to that width less the margin (the skins' padding, border and spacing
// take 28 pixels of it). The mark of a waiting controller is added beyond
// it. The row scrolls when the buttons fill it (PlanStrip).
constexpr int kPlanButtonWidth = 200;
constexpr int kPlanTextMargin = 30;

QString PlanButtonText(const QFontMetrics& metrics, const QString& name, Qt::TextElideMode mode)
{
    return metrics.elidedText(name, mode, kPlanButtonWidth - kPlanTextMargin);
}

// The left 22 x 22 pixels of a skin picture, for a menu button.
QIcon MenuIcon(const QString& file)
{
    return QIcon(QPixmap(g_strSkinFolder + file).copy(0, 0, 22, 22));
}

// The plan load's worker, after each of its tries; a failure names the
// controller (several may be loading).
void ReportPlanLoadTry(const std::string& controller, int attempt, int result)
{
    if (result == 0)
        Foundation::Console("第%d次自动加载预案成功\n", attempt);
    else
        Foundation::Log(Foundation::LogLevel::Warning, "[%s] 第%d次自动加载预案失败", controller.c_str(), attempt);
}

// The plans a controller here did not give are asked for again 1 s later,
// then at twice the wait before, at most every 8 s.
constexpr int kPlanLoadFirstWait = 1000;
constexpr int kPlanLoadLongestWait = 8000;

// The controller a plan button belongs to (its login handle).
const char kPlanController[] = "Controller";

long PlanController(const QPushButton* button)
{
    return static_cast<long>(button->property(kPlanController).toLongLong());
}

} // namespace

QAmbixMainWidget::QAmbixMainWidget(SvrBusContext* pContext, QWidget* parent)
    : QWidget(parent), m_pContext(pContext), m_pDeviceMgrSvr(new SDKDeviceMgrSvr(pContext)),
      m_pPlanLoads(new SceneCalls(
          [this](const SceneCalls::Call& call) { OnPlansLoaded(call.request, call.mode, call.result); })),
      m_pSceneCalls(new SceneCalls([this](const SceneCalls::Call& call) { OnPlanRun(call); }))
{
    for (SceneCalls* calls : {m_pPlanLoads.get(), m_pSceneCalls.get()})
        calls->setPool(pContext ? pContext->pTaskPool : nullptr);
    ui.setupUi(this);
    ui.stackedWgtAmbix->setCurrentIndex(0);

    // The page knows no controller yet.
    ControllerNames::Page().Clear();
    connect(ui.btnImport, &QPushButton::clicked, this, &QAmbixMainWidget::sltImport);
    connect(ui.btnManager, &QPushButton::clicked, this, &QAmbixMainWidget::sltManager);
    connect(ui.btnNewPlan, &QPushButton::clicked, this, &QAmbixMainWidget::sltNewPlan);
    connect(this, &QAmbixMainWidget::SignalAutoNewPlan, this, &QAmbixMainWidget::sltSlotAutoNewPlan);
    connect(this, &QAmbixMainWidget::sgnEnableComponent, ui.wgtOperator, &QAmbixOperator::sltEnableCompontent);
    connect(this, &QAmbixMainWidget::sgnExistBindDevice, ui.wgtOperator, &QAmbixOperator::sltExistBindDevice);
    connect(this, &QAmbixMainWidget::sgnUpdateAmbixList, this, &QAmbixMainWidget::sltUpdateAmbixList);
    connect(this, &QAmbixMainWidget::sgnDeleteAmbixPlan, this, &QAmbixMainWidget::sltDeleteAmbixPlan);
    connect(this, &QAmbixMainWidget::sgnControllerRecord, this, &QAmbixMainWidget::OnControllerRecord);
    // A controller added or edited may be one whose plans the row cannot show yet.
    connect(this, &QAmbixMainWidget::sgnControllerRecord, this, &QAmbixMainWidget::ShowPlansAway);
    // Always queued: the deletion may be told in a box, never inside the bus's publication.
    connect(this, &QAmbixMainWidget::sgnControllerDeleted, this, &QAmbixMainWidget::OnDeviceDeleted,
            Qt::QueuedConnection);
    // Queued: judged on the GUI thread, outside the bus's publication.
    connect(this, &QAmbixMainWidget::sgnDeviceListLoaded, this, &QAmbixMainWidget::OnDeviceListLoaded,
            Qt::QueuedConnection);
    connect(ui.wgtOperator, &QAmbixOperator::sgnControllerRecord, this, &QAmbixMainWidget::OnNoticeRecord);
    connect(ui.wgtOperator, &QAmbixOperator::sgnControllerNotice, this, &QAmbixMainWidget::OnControllerNotice);
    RegisterAmbixMetaTypes();

    ui.wgtImport->installEventFilter(this);
    InitButtonIcons();

    const QVariant stored = CSetting::GetInstance()->value(kSettingsGroup, kSettingsKey, QVariant());
    if (stored.type() == QVariant::String && !stored.toString().isEmpty()) {
        connect(this, &QAmbixMainWidget::sgnAutoImport, this, &QAmbixMainWidget::sltAutoImport, Qt::QueuedConnection);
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
        if (m_nRecordSubscription)
            bus->Unsubscribe<DeviceMgr::tagOrgDevice>(m_nRecordSubscription);
        if (m_nListLoadedSubscription)
            bus->Unsubscribe<DeviceMgr::DeviceListLoadedEvent>(m_nListLoadedSubscription);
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
    // A queued signal: Qt copies its argument, where the thread sanitizer
    // sees the hand-over (a posted call's functor is made here, outside it).
    m_nDeletedSubscription = bus->Subscribe<DeviceMgr::AmbixDeviceDeletedEvent>(
        [this](const DeviceMgr::AmbixDeviceDeletedEvent& event) { emit sgnControllerDeleted(event.deviceId); });
    // A controller's record edited to another address is the same controller:
    // its bindings follow it there.
    m_nRecordSubscription = bus->Subscribe<DeviceMgr::tagOrgDevice>([this](const DeviceMgr::tagOrgDevice& record) {
        if (record.deviceKind == DeviceMgr::DEVICE_KIND_AMBIX)
            emit sgnControllerRecord(record.uniqueId, ControllerAt(record.ip, record.port));
    });
    // At the start the device-manager page gives the service its records one
    // by one, maybe after this page bound its controls: a controller not in
    // the list yet may still come. Asked after subscribing, so the moment
    // is not missed either way.
    m_nListLoadedSubscription = bus->Subscribe<DeviceMgr::DeviceListLoadedEvent>(
        [this](const DeviceMgr::DeviceListLoadedEvent&) { emit sgnDeviceListLoaded(); });
    ControllerRecords();
    if (m_pDeviceMgrSvr->IsDeviceListLoaded())
        OnDeviceListLoaded();
}

AmbixDeviceInfo QAmbixMainWidget::ControllerAt(const std::string& ip, int port)
{
    AmbixDeviceInfo at;
    std::memset(&at, 0, sizeof at);
    UTIL::CUtil::memcpy_x(at.IP, ip);
    at.port = port;
    return at;
}

std::vector<AmbixDeviceInfo> QAmbixMainWidget::ControllerRecords()
{
    std::vector<DeviceMgr::tagOrgDevice> records;
    m_pDeviceMgrSvr->GetSignalSource(&records);
    std::vector<AmbixDeviceInfo> controllers;
    for (const DeviceMgr::tagOrgDevice& record : records) {
        if (record.deviceKind != DeviceMgr::DEVICE_KIND_AMBIX)
            continue;
        controllers.push_back(ControllerAt(record.ip, record.port));
        OnControllerRecord(record.uniqueId, controllers.back());
    }
    // A controller added to or deleted from the device list: the plans name
    // their controllers where two or more are configured.
    if (controllers.size() != m_nControllersConfigured) {
        m_nControllersConfigured = controllers.size();
        ShowPlanNames();
    }
    return controllers;
}

void QAmbixMainWidget::OnControllerRecord(qlonglong uniqueId, const AmbixDeviceInfo& at)
{
    if (!NamesController(at))
        return;
    const auto known = m_mapControllerRecords.find(uniqueId);
    if (known == m_mapControllerRecords.end()) {
        m_mapControllerRecords[uniqueId] = at;
        return;
    }
    const AmbixDeviceInfo from = known->second;
    known->second = at;
    if (SameController(from, at))
        return;
    Foundation::Log(Foundation::LogLevel::Info,
                    "[QAmbixMainWidget] controller %s:%d moved to %s:%d; its bindings follow it", from.IP, from.port,
                    at.IP, at.port);
    ControllerNames::Page().Move(from, at);
    ui.wgtOperator->followController(from, at);
    // Its plans go with it.
    for (auto& here : m_mapControllersHere)
        if (SameController(here.second, from))
            here.second = at;
    for (QPushButton* button : m_vecPlanButton)
        if (SameController(PlanControllerAt(button), from)) {
            button->setProperty("ControllerIP", QString::fromLocal8Bit(at.IP));
            button->setProperty("ControllerPort", at.port);
        }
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
    const QList<ComponentConfig> controls =
        info.listPages.isEmpty() ? QList<ComponentConfig>() : PanelControls(info.listPages.first());
    const CAmbixComponentStore::Layout layout = CAmbixComponentStore::LayoutOf(file, controls);
    // A new layout is stored before it is shown, and its controls start
    // unbound; whatever cannot be saved leaves the old layout with its
    // bindings, as the next start would find them.
    if (!automatic && !StoreLayoutChoice(file, layout, store))
        return;
    if (!info.listPages.isEmpty()) {
        m_listComponent = controls;
        ui.wgtOperator->init(m_pContext, m_pDeviceMgrSvr.get(), m_listComponent);
    }
    ui.stackedWgtAmbix->setCurrentIndex(1);
    if (!automatic) {
        QOperatorDB::GetInstance()->insertTable(E_LOG_OPERATOR,
                                                tr("Ambix Import Config[%1]").arg(file).toLocal8Bit().constData());
        NXGUI::NxMessageBox::ShowInformation(this, NXGUI::NxMessageBox::Prompt, tr("Prompt"), tr("import file success"),
                                             NXGUI::NxMessageBox::Ok, QString(), QString());
    } else {
        std::vector<AmbixDeviceInfo> records;
        CAmbixComponentStore::Layout named;
        const int read = store->ReadAll(records, &named);
        // Later writes name the layout shown.
        store->SetLayout(layout);
        bool byBytes = false;
        if (read < 0) {
            ReportUnreadBindingFile(this);
        } else if (named.named() && !CAmbixComponentStore::SameLayout(named, layout, &byBytes)) {
            // Made for another layout (an import cut short between its two
            // writes, or a layout file changed since): paired by position they
            // would bind controls to devices of other components.
            ReportBindingsOfAnotherLayout(this, named, layout);
        } else {
            ui.wgtOperator->applyBindings(records);
            // A file of an older version names no layout: it is taken as this
            // one's, and says so from now on (written once). One of the
            // previous version names it by the digest of the layout file's
            // bytes, which another save of the same layout changes: it names
            // the layout's controls from now on (written once).
            if (((!named.named() && !records.empty()) || byBytes) && !store->ReplaceAll(records))
                Foundation::Log(Foundation::LogLevel::Warning,
                                "[QAmbixMainWidget] the binding file was not named for its layout: %s",
                                store->SaveProblem().toUtf8().constData());
        }
        // Controllers already here: the controls take their devices (and so
        // their notifications) now, not at the next arrival.
        if (!m_vecAmbixDeviceList.empty())
            ApplyDeviceLists();
        // A controller deleted from the device list while the program was off
        // (once the list is whole); no box: nothing stops the start.
        ReportLostControllers(false);
    }
    ReportMovedBindingFile(this);
}

bool QAmbixMainWidget::StoreLayoutChoice(const QString& file, const CAmbixComponentStore::Layout& layout,
                                         CAmbixComponentStore* store)
{
    CSetting* settings = CSetting::GetInstance();
    const QString before = settings->value(kSettingsGroup, kSettingsKey, QString()).toString();
    QString reason;
    if (!settings->setValue(kSettingsGroup, kSettingsKey, file, &reason)) {
        NXGUI::NxMessageBox::ShowNotSaved(this, tr("Prompt"), tr("The room layout choice"), reason);
        return false;
    }
    // The emptied file names the new layout. Cut short before it is written,
    // the file still names the old one, and the next start binds nothing.
    const CAmbixComponentStore::Layout shown = store->CurrentLayout();
    store->SetLayout(layout);
    if (store->RemoveAll())
        return true;
    // The old layout's bindings stay: so does the old layout, or they would
    // pair with the new one's controls.
    store->SetLayout(shown);
    settings->setValue(kSettingsGroup, kSettingsKey, before);
    NXGUI::NxMessageBox::ShowNotSaved(this, tr("Prompt"), tr("The room layout choice"), BindingFileProblem(*store));
    return false;
}

QList<ComponentConfig> QAmbixMainWidget::PanelControls(const QList<ComponentConfig>& components)
{
    std::vector<ComponentConfig> items(components.begin(), components.end());
    const std::size_t n = items.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const ComponentConfig& a = items[i];
            const ComponentConfig& b = items[j];
            if ((a.nX >= b.nX && a.nY >= b.nY) || a.nY >= b.nY + b.nHeight)
                std::swap(items[i], items[j]);
        }
    }
    // Only components with a control take a place: the panel, the binding
    // rows and the binding file then pair by position.
    QList<ComponentConfig> controls;
    for (const ComponentConfig& item : items)
        if (IsComponentType(item.nType))
            controls.append(item);
    return controls;
}

void QAmbixMainWidget::sltUpdateAmbixList(AmbixDeviceList list)
{
    // A controller's new list (a new login) replaces the one it sent before.
    if (!list.empty() && NamesController(list.front()))
        m_vecAmbixDeviceList.erase(std::remove_if(m_vecAmbixDeviceList.begin(), m_vecAmbixDeviceList.end(),
                                                  [&list](const AmbixDeviceList& kept) {
                                                      return !kept.empty() &&
                                                             SameController(kept.front(), list.front());
                                                  }),
                                   m_vecAmbixDeviceList.end());
    if (!list.empty()) {
        std::shared_ptr<IDevice> device;
        FindController(list.front().deviceId, device);
        ControllerNames::Page().Add(list.front(), device ? QString::fromLocal8Bit(device->GetName()) : QString());
        if (NamesController(list.front()))
            m_mapControllersHere[list.front().deviceId] = ControllerAt(list.front().IP, list.front().port);
    }
    m_vecAmbixDeviceList.push_back(list);
    ApplyDeviceLists();
    // A list that came late (the controller was slow at its login): its
    // plans may not have been given either.
    if (!list.empty())
        LoadPlansIfUnread(list.front().deviceId);
    // A second controller: the plans name theirs from now on.
    ShowPlanNames();
    ShowPlansAway();
}

const AmbixDeviceInfo* QAmbixMainWidget::ControllerEntry(long controller) const
{
    for (const AmbixDeviceList& list : m_vecAmbixDeviceList)
        for (const AmbixDeviceInfo& entry : list)
            if (entry.deviceId == controller)
                return &entry;
    return nullptr;
}

AmbixDeviceInfo QAmbixMainWidget::PlanControllerAt(const QPushButton* button)
{
    return ControllerAt(button->property("ControllerIP").toString().toLocal8Bit().toStdString(),
                        button->property("ControllerPort").toInt());
}

void QAmbixMainWidget::ShowPlanName(QPushButton* button, const QString& name, Qt::TextElideMode mode)
{
    const AmbixDeviceInfo at = PlanControllerAt(button);
    // Where two or more controllers are configured (here or not), a plan names its own.
    const bool several = ControllerNames::Page().Several() || m_nControllersConfigured > 1;
    const QString named = NamesController(at) && several ? ControllerNames::Page().WithLabel(name, at) : name;
    // Its controller is away: the plan is kept, and runs once it is back.
    const bool waiting = button->property("Waiting").toBool();
    button->setToolTip(waiting ? tr("%1, waiting for its controller").arg(named) : named);
    // Measured in the font the skin gives the button. With its controller's
    // label, the label is cut before the plan's name; the waiting mark is
    // added whole after them, and the button grows by its width.
    button->ensurePolished();
    const QFontMetrics metrics(button->font());
    const QString fitted = named != name ? ControllerNames::Fit(metrics, named, kPlanButtonWidth - kPlanTextMargin)
                                         : PlanButtonText(metrics, named, mode);
    const QString shown = waiting ? tr("%1, waiting for its controller").arg(fitted) : fitted;
    button->setText(shown);
    button->setMaximumWidth(kPlanButtonWidth + metrics.horizontalAdvance(shown) - metrics.horizontalAdvance(fitted));
}

void QAmbixMainWidget::ShowPlanNames()
{
    for (QPushButton* button : m_vecPlanButton)
        ShowPlanName(button, button->property("AllName").toString(), Qt::ElideMiddle);
}

bool QAmbixMainWidget::NameOlderBindings()
{
    // The records are read first: one edited to another address since it was
    // last seen takes its bindings along before the lists are matched.
    // Bindings of an older file name no controller: each takes the first
    // controller of the device list that lists its device, so every start
    // binds them alike, whichever controller logs in first. A controller
    // before it that has not given its list yet keeps the choice open.
    std::vector<const AmbixDeviceList*> inListOrder;
    for (const AmbixDeviceInfo& controller : ControllerRecords()) {
        const auto kept = std::find_if(m_vecAmbixDeviceList.begin(), m_vecAmbixDeviceList.end(),
                                       [&controller](const AmbixDeviceList& list) {
                                           return !list.empty() && SameController(list.front(), controller);
                                       });
        inListOrder.push_back(kept == m_vecAmbixDeviceList.end() ? nullptr : &*kept);
    }
    return ui.wgtOperator->nameOlderBindings(inListOrder);
}

void QAmbixMainWidget::ApplyDeviceLists()
{
    NameOlderBindings();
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
    emit SignalAutoNewPlan(deviceId);
}

void QAmbixMainWidget::sltSlotAutoNewPlan(long controller)
{
    std::shared_ptr<IDevice> device;
    if (!FindController(controller, device))
        return;
    // Its device list names the address and port its login reached.
    const AmbixDeviceInfo* entry = ControllerEntry(controller);
    const AmbixDeviceInfo at = entry ? ControllerAt(entry->IP, entry->port) : ControllerAt(device->GetIP(), device->GetPort());
    if (NamesController(at) || m_mapControllersHere.count(controller) == 0)
        m_mapControllersHere[controller] = at;
    AutoLoadPlans(controller);
    ShowPlansAway();
}

AmbixDeviceInfo QAmbixMainWidget::ControllerAddress(long controller) const
{
    const auto here = m_mapControllersHere.find(controller);
    if (here != m_mapControllersHere.end())
        return here->second;
    if (const AmbixDeviceInfo* entry = ControllerEntry(controller))
        return ControllerAt(entry->IP, entry->port);
    std::shared_ptr<IDevice> device;
    return FindController(controller, device) ? ControllerAt(device->GetIP(), device->GetPort())
                                              : ControllerAt(std::string(), 0);
}

QString QAmbixMainWidget::ControllerLabel(long controller) const
{
    return ControllerNames::Page().Label(ControllerAddress(controller));
}

bool QAmbixMainWidget::FindController(long controller, std::shared_ptr<IDevice>& device) const
{
    device = controller != 0 ? m_pDeviceMgrSvr->FindDevice(controller).lock() : nullptr;
    return device != nullptr;
}

void QAmbixMainWidget::AutoLoadPlans(long controller, int tries)
{
    // A controller that stays silent would hold the GUI thread for its answer
    // time at each try: the tries run on the bus's pool. A load asked before
    // counts for nothing now, and makes no more tries.
    // Each controller's plans are loaded on their own: a new load of one
    // controller makes the answer of its last one count for nothing.
    std::shared_ptr<IDevice> device;
    if (!FindController(controller, device))
        return;
    const AmbixDeviceInfo at = ControllerAddress(controller);
    const std::string named = std::string(at.IP, strnlen(at.IP, sizeof at.IP)) + ":" + std::to_string(at.port);
    m_mapPlanLoads[controller] =
        m_pPlanLoads->manage(device, NewSceneMode("Get"), tries,
                             [named](int attempt, int result) { ReportPlanLoadTry(named, attempt, result); });
}

void QAmbixMainWidget::LoadPlansLater(long controller)
{
    int& wait = m_mapPlanLoadWaits[controller];
    wait = wait == 0 ? kPlanLoadFirstWait : std::min(wait * 2, kPlanLoadLongestWait);
    QTimer::singleShot(PacedWaitMs(wait), this, [this, controller] {
        // Read meanwhile, gone, or a load of it already out.
        if (m_mapPlanLoadWaits.count(controller) != 0 && m_mapPlanLoads.count(controller) == 0 &&
            ControllerHere(controller))
            AutoLoadPlans(controller, 1);
    });
}

void QAmbixMainWidget::LoadPlansIfUnread(long controller)
{
    // Only plans asked for and not given: the arrival's own load may still be to come.
    if (m_mapPlanLoadWaits.count(controller) == 0 || m_mapPlanLoads.count(controller) != 0 ||
        !ControllerHere(controller))
        return;
    m_mapPlanLoadWaits.erase(controller);
    AutoLoadPlans(controller, 1);
}

bool QAmbixMainWidget::ControllerHere(long controller) const
{
    std::shared_ptr<IDevice> device;
    return m_mapControllersHere.count(controller) != 0 && FindController(controller, device);
}

void QAmbixMainWidget::OnPlanRun(const SceneCall& call)
{
    const auto found = m_mapPlanRuns.find(call.request);
    if (found == m_mapPlanRuns.end())
        return; // its controller went
    const PlanRun run = found->second;
    m_mapPlanRuns.erase(found);
    if (run.late) {
        OnLateRunRead(run.controller, call);
        return;
    }
    // Still listed: its controller has neither gone nor been deleted. No
    // answer in time: the controller may still have run the plan, which its
    // devices' states tell.
    std::shared_ptr<IDevice> device;
    if (!run.readAgain && call.result != 0 && call.unanswered && FindController(run.controller, device)) {
        m_mapPlanRuns[m_pSceneCalls->readRun(device, call.sceneId, call.sent)] = {run.controller, true, false};
        return;
    }
    if (call.result == 0) {
        if (run.readAgain)
            NXGUI::NxMessageBox::ShowInformation(
                this, tr("Prompt"),
                tr("The controller's answer did not come in time; its devices, read again, show the plan run"),
                NXGUI::NxMessageBox::Yes);
        return;
    }
    // The controller, too slow to answer, may still have run it, and its
    // devices told of it meanwhile.
    if (run.readAgain && RunShownInNotices(run.controller, call.sceneId, call.sent)) {
        MarkPlanRun(call.sceneId, run.controller);
        NXGUI::NxMessageBox::ShowInformation(
            this, tr("Prompt"),
            tr("The controller's answer did not come in time; the states its devices reported since show the plan run"),
            NXGUI::NxMessageBox::Yes);
        return;
    }
    // A run that got no answer is no refusal: the controller may run it
    // once it answers again, and its next notices tell, or have the plan's
    // devices read.
    if (run.readAgain)
        m_mapDoubtfulRuns[run.controller] = {call.sceneId, call.sent, kLateRunReads, false};
    const bool unanswered = run.readAgain || call.unanswered;
    NXGUI::NxMessageBox::ShowInformation(this, unanswered ? tr("Prompt") : QString::fromLocal8Bit("提示"),
                                         unanswered ? NoAnswerText() : QString::fromLocal8Bit("控制情景模式失败"),
                                         NXGUI::NxMessageBox::Yes);
}

void QAmbixMainWidget::OnNoticeRecord(long controller, int type, const AmbixStatusRecord& record)
{
    const bool runOut = m_mapDoubtfulRuns.count(controller) != 0 ||
                        std::any_of(m_mapPlanRuns.begin(), m_mapPlanRuns.end(),
                                    [controller](const auto& run) { return run.second.controller == controller; });
    if (!runOut) {
        m_mapNotified.erase(controller);
        return;
    }
    const char* text = DeviceTypeText(type);
    if (!text)
        return;
    const QByteArray id(record.head.DeviceID, static_cast<int>(strnlen(record.head.DeviceID, sizeof record.head.DeviceID)));
    m_mapNotified[controller][QByteArray(text) + '/' + id] = {record, std::chrono::steady_clock::now()};
}

bool QAmbixMainWidget::RunShownInNotices(long controller, const QByteArray& sceneId,
                                         std::chrono::steady_clock::time_point sent) const
{
    const auto plans = m_mapPlansRead.find(controller);
    const auto notified = m_mapNotified.find(controller);
    if (plans == m_mapPlansRead.end() || !plans->second || notified == m_mapNotified.end())
        return false;
    const tagAmbixSceneItem* plan = FindScene(*plans->second, QString::fromLocal8Bit(sceneId));
    if (!plan)
        return false;
    const std::map<QByteArray, Notified>& states = notified->second;
    return JudgePlan(*plan, sent, [&states, sent](const QByteArray& id, const QByteArray& type, AmbixStatusRecord* state) {
               const auto found = states.find(type + '/' + id);
               // Only what a device reported after the run was sent tells of it.
               if (found == states.end() || found->second.at < sent)
                   return StateFound::None;
               *state = found->second.record;
               return StateFound::Got;
           }) == PlanSeen::Shown;
}

void QAmbixMainWidget::OnControllerNotice(long controller)
{
    const auto doubt = m_mapDoubtfulRuns.find(controller);
    std::shared_ptr<IDevice> device;
    if (doubt == m_mapDoubtfulRuns.end() || doubt->second.readOut || !FindController(controller, device))
        return;
    doubt->second.readOut = true;
    m_mapPlanRuns[m_pSceneCalls->readRun(device, doubt->second.sceneId, doubt->second.sent)] = {controller, true, true};
}

void QAmbixMainWidget::OnLateRunRead(long controller, const SceneCall& call)
{
    const auto doubt = m_mapDoubtfulRuns.find(controller);
    if (doubt == m_mapDoubtfulRuns.end())
        return;
    doubt->second.readOut = false;
    if (call.result == 0) {
        EndDoubtfulRun(controller, true, false);
        return;
    }
    // Not read in time (a slow controller): what its devices reported since tells.
    if (RunShownInNotices(controller, call.sceneId, call.sent)) {
        EndDoubtfulRun(controller, true, true);
        return;
    }
    // Read, answered or not, and not (yet) shown: a later step may still
    // come; a few reads on, it is given up.
    if (--doubt->second.readsLeft <= 0)
        EndDoubtfulRun(controller, false, false);
}

void QAmbixMainWidget::EndDoubtfulRun(long controller, bool ran, bool byNotices)
{
    const auto doubt = m_mapDoubtfulRuns.find(controller);
    if (doubt == m_mapDoubtfulRuns.end())
        return;
    const QByteArray sceneId = doubt->second.sceneId;
    m_mapDoubtfulRuns.erase(doubt);
    const QString name = PlanName(QString::fromLocal8Bit(sceneId), controller);
    if (!ran) {
        const AmbixDeviceInfo at = ControllerAddress(controller);
        Foundation::Log(Foundation::LogLevel::Info,
                        "[QAmbixMainWidget] the run of plan \"%s\" on controller %s:%d is given up: %d reads of "
                        "its devices did not show it",
                        name.toUtf8().constData(), at.IP, at.port, kLateRunReads);
        return;
    }
    MarkPlanRun(sceneId, controller);
    NXGUI::NxMessageBox::ShowInformation(
        this, tr("Prompt"),
        byNotices ? tr("The plan \"%1\" ran after all: the states its controller's devices reported since show it")
                        .arg(name)
                  : tr("The plan \"%1\" ran after all: the controller's devices, read once it answered again, show it")
                        .arg(name),
        NXGUI::NxMessageBox::Yes);
}

QString QAmbixMainWidget::PlanName(const QString& modeId, long controller) const
{
    const QPushButton* button = FindPlanButton(modeId, controller);
    return button ? button->property("AllName").toString() : modeId;
}

void QAmbixMainWidget::MarkPlanRun(const QByteArray& sceneId, long controller)
{
    // The row marks the plan that ran last.
    if (QPushButton* button = FindPlanButton(QString::fromLocal8Bit(sceneId), controller)) {
        button->setChecked(true);
        ui.planStrip->showWhole(button);
    }
}

void QAmbixMainWidget::OnPlansLoaded(unsigned request, const std::shared_ptr<tagAmbixSceneMode>& mode, int result)
{
    const auto load = std::find_if(m_mapPlanLoads.begin(), m_mapPlanLoads.end(),
                                   [request](const auto& each) { return request != 0 && each.second == request; });
    if (load == m_mapPlanLoads.end())
        return; // an older load's answer, or one of a controller that went
    const long controller = load->first;
    m_mapPlanLoads.erase(load);
    if (!ControllerHere(controller))
        return;
    // No plans, and the controller is here: they are asked for again.
    if (result != 0 || !mode) {
        LoadPlansLater(controller);
        return;
    }
    m_mapPlanLoadWaits.erase(controller);
    m_mapPlansRead[controller] = mode;
    // The controller's plans replace what the row showed of it (those that
    // waited for it under an earlier login too); other controllers' stay.
    RemovePlanButtons(controller);
    RemovePlanButtonsAt(ControllerAddress(controller));
    const int count = std::min<int>(std::max<int>(mode->Count, 0), AMBIX_MAX_SCENES);
    for (int i = 0; i < count; ++i) {
        const tagAmbixSceneItem& scene = mode->Scenes[i];
        if (scene.Name[0] != '\0' && scene.ID[0] != '\0')
            AddPlanButton(FieldText(scene.Name, sizeof scene.Name, true), FieldText(scene.ID, sizeof scene.ID, false),
                          controller);
    }
    ShowPlansAway();
}

void QAmbixMainWidget::OrderPlanButtons()
{
    const std::vector<AmbixDeviceInfo> records = ControllerRecords();
    const auto rank = [&records](const QPushButton* button) {
        const AmbixDeviceInfo at = PlanControllerAt(button);
        const auto found = std::find_if(records.begin(), records.end(),
                                        [&at](const AmbixDeviceInfo& record) { return SameController(record, at); });
        return found - records.begin();
    };
    std::stable_sort(m_vecPlanButton.begin(), m_vecPlanButton.end(),
                     [&rank](const QPushButton* a, const QPushButton* b) { return rank(a) < rank(b); });
    for (QPushButton* button : m_vecPlanButton)
        ui.hLayout->removeWidget(button);
    for (QPushButton* button : m_vecPlanButton)
        ui.hLayout->insertWidget(ui.hLayout->count(), button, 0);
    if (m_pPlansAway) {
        ui.hLayout->removeWidget(m_pPlansAway);
        ui.hLayout->insertWidget(ui.hLayout->count(), m_pPlansAway, 0);
    }
}

void QAmbixMainWidget::ShowPlansAway()
{
    std::vector<DeviceMgr::tagOrgDevice> records;
    m_pDeviceMgrSvr->GetSignalSource(&records);
    QStringList away;
    for (const DeviceMgr::tagOrgDevice& record : records) {
        if (record.deviceKind != DeviceMgr::DEVICE_KIND_AMBIX)
            continue;
        const AmbixDeviceInfo at = ControllerAt(record.ip, record.port);
        const auto same = [&at](const AmbixDeviceInfo& other) { return SameController(other, at); };
        const bool here = std::any_of(m_mapControllersHere.begin(), m_mapControllersHere.end(),
                                      [&same](const auto& each) { return same(each.second); });
        const bool shown = std::any_of(m_vecPlanButton.begin(), m_vecPlanButton.end(),
                                       [&same](const QPushButton* button) { return same(PlanControllerAt(button)); });
        if (here || shown)
            continue;
        away.append(ControllerNames::Page().Label(at, QString::fromLocal8Bit(record.name.c_str())));
    }
    if (!m_pPlansAway) {
        if (away.isEmpty())
            return;
        m_pPlansAway = new QLabel(ui.planWgt);
        m_pPlansAway->setObjectName("labPlansAway");
        ui.hLayout->insertWidget(ui.hLayout->count(), m_pPlansAway, 0);
    }
    m_pPlansAway->setText(tr("The plans of %1 show once it is back").arg(ControllerNames::Listed(away)));
    m_pPlansAway->setVisible(!away.isEmpty());
    OrderPlanButtons();
}

void QAmbixMainWidget::PlanSources(std::vector<QProManagerWidget::Source>& sources, QStringList& away)
{
    std::vector<DeviceMgr::tagOrgDevice> records;
    m_pDeviceMgrSvr->GetSignalSource(&records);
    std::vector<AmbixDeviceInfo> controllers;
    std::vector<QString> names;
    for (const DeviceMgr::tagOrgDevice& record : records)
        if (record.deviceKind == DeviceMgr::DEVICE_KIND_AMBIX) {
            controllers.push_back(ControllerAt(record.ip, record.port));
            names.push_back(QString::fromLocal8Bit(record.name.c_str()));
        }
    // A controller here but not (yet) in the list goes last.
    for (const auto& here : m_mapControllersHere)
        if (std::none_of(controllers.begin(), controllers.end(),
                         [&here](const AmbixDeviceInfo& at) { return SameController(at, here.second); })) {
            controllers.push_back(here.second);
            names.emplace_back();
        }
    const bool several = controllers.size() > 1;
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        const AmbixDeviceInfo& at = controllers[i];
        const QString label = ControllerNames::Page().Label(at, names[i]);
        const auto here = std::find_if(m_mapControllersHere.begin(), m_mapControllersHere.end(),
                                       [&at](const auto& each) { return SameController(each.second, at); });
        if (here != m_mapControllersHere.end() && ControllerHere(here->first))
            sources.push_back({here->first, several ? label : QString(), label});
        else
            away.append(label);
    }
}

void QAmbixMainWidget::MarkPlansWaiting(long controller)
{
    for (QPushButton* button : m_vecPlanButton) {
        if (PlanController(button) != controller)
            continue;
        button->setProperty("Waiting", true);
        button->setEnabled(false);
        ShowPlanName(button, button->property("AllName").toString(), Qt::ElideMiddle);
    }
}

void QAmbixMainWidget::ForgetSceneCalls(long controller)
{
    m_mapPlanLoads.erase(controller);
    m_mapPlanLoadWaits.erase(controller);
    for (auto it = m_mapPlanRuns.begin(); it != m_mapPlanRuns.end();)
        it = it->second.controller == controller ? m_mapPlanRuns.erase(it) : std::next(it);
    m_mapDoubtfulRuns.erase(controller);
    m_mapPlansRead.erase(controller);
    m_mapNotified.erase(controller);
}

void QAmbixMainWidget::ForgetDeviceList(long controller)
{
    for (AmbixDeviceList& list : m_vecAmbixDeviceList)
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [controller](const AmbixDeviceInfo& entry) { return entry.deviceId == controller; }),
                   list.end());
    m_vecAmbixDeviceList.erase(std::remove_if(m_vecAmbixDeviceList.begin(), m_vecAmbixDeviceList.end(),
                                              [](const AmbixDeviceList& list) { return list.empty(); }),
                               m_vecAmbixDeviceList.end());
}

void QAmbixMainWidget::sltNewButton(QString strPlanName, QString strModeID)
{
    AddPlanButton(strPlanName, strModeID, m_lAmbixDeviceId.load());
}

void QAmbixMainWidget::AddPlanButton(const QString& strPlanName, const QString& strModeID, long controller)
{
    auto* button = new QPushButton(strPlanName, ui.planWgt);
    button->setCheckable(true);
    button->setFixedHeight(26);
    button->setMinimumWidth(30);
    button->setMaximumWidth(kPlanButtonWidth);
    connect(button, &QPushButton::clicked, this, &QAmbixMainWidget::sltControlPlan);
    button->setObjectName("btnPlan");
    button->setProperty("ModeID", strModeID);
    button->setProperty(kPlanController, static_cast<qlonglong>(controller));
    // What lasts of its controller: the row's order, its name, and which
    // buttons a later login of it replaces.
    const AmbixDeviceInfo at = ControllerAddress(controller);
    button->setProperty("ControllerIP", QString::fromLocal8Bit(at.IP));
    button->setProperty("ControllerPort", at.port);
    button->show();
    if (!m_pPlanButtonGroup) {
        m_pPlanButtonGroup = new QButtonGroup(this);
        m_pPlanButtonGroup->setExclusive(true);
    }
    m_pPlanButtonGroup->addButton(button, -1);
    m_vecPlanButton.push_back(button);
    ui.hLayout->insertWidget(ui.hLayout->count(), button, 0);
    ShowPlanName(button, strPlanName, Qt::ElideMiddle);
    button->setProperty("AllName", strPlanName);
    OrderPlanButtons();
}

void QAmbixMainWidget::sltControlPlan()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    button->setChecked(true);
    const QString modeId = button->property("ModeID").toString();
    // The plan is its controller's: it runs there, or nowhere when that one is gone.
    const long controller = PlanController(button);
    std::shared_ptr<IDevice> device;
    if (button->property("Waiting").toBool() || !FindController(controller, device))
        return;
    // Sent off the GUI thread; a refusal is told when the answer comes.
    const unsigned request = m_pSceneCalls->run(device, modeId.toLocal8Bit());
    m_mapPlanRuns[request] = {controller, false, false};
}

int QAmbixMainWidget::GetPlanButtonCount(long controller) const
{
    return static_cast<int>(std::count_if(m_vecPlanButton.begin(), m_vecPlanButton.end(),
                                          [controller](const QPushButton* b) { return PlanController(b) == controller; }));
}

QPushButton* QAmbixMainWidget::FindPlanButton(const QString& modeId, long controller) const
{
    for (QPushButton* button : m_vecPlanButton)
        if (PlanController(button) == controller && button->property("ModeID").toString() == modeId)
            return button;
    return nullptr;
}

void QAmbixMainWidget::sltUpdateProgram(QString ID, QString name)
{
    RenamePlanButton(ID, name, m_lAmbixDeviceId.load());
}

void QAmbixMainWidget::RenamePlanButton(const QString& modeId, const QString& name, long controller)
{
    QPushButton* button = FindPlanButton(modeId, controller);
    if (!button)
        return;
    ShowPlanName(button, name, Qt::ElideRight);
    button->setProperty("AllName", name);
}

void QAmbixMainWidget::sltDelProgram(QString ID)
{
    RemovePlanButton(ID, m_lAmbixDeviceId.load());
}

void QAmbixMainWidget::RemovePlanButton(const QString& modeId, long controller)
{
    QPushButton* button = FindPlanButton(modeId, controller);
    if (!button)
        return;
    m_vecPlanButton.erase(std::find(m_vecPlanButton.begin(), m_vecPlanButton.end(), button));
    button->deleteLater();
}

void QAmbixMainWidget::RemovePlanButtons(long controller)
{
    auto going = std::stable_partition(m_vecPlanButton.begin(), m_vecPlanButton.end(), [controller](QPushButton* b) {
        return controller != 0 && PlanController(b) != controller;
    });
    for (auto it = going; it != m_vecPlanButton.end(); ++it)
        (*it)->deleteLater();
    m_vecPlanButton.erase(going, m_vecPlanButton.end());
}

void QAmbixMainWidget::RemovePlanButtonsAt(const AmbixDeviceInfo& at)
{
    if (!NamesController(at))
        return;
    auto going = std::stable_partition(m_vecPlanButton.begin(), m_vecPlanButton.end(),
                                       [&at](QPushButton* b) { return !SameController(PlanControllerAt(b), at); });
    for (auto it = going; it != m_vecPlanButton.end(); ++it)
        (*it)->deleteLater();
    m_vecPlanButton.erase(going, m_vecPlanButton.end());
}

void QAmbixMainWidget::sltDeleteAmbixPlan(AmbixDeviceClearPlanEvent event)
{
    // Only what belongs to the controller that went: another one's loss
    // leaves the followed controller's plans, runs and controls alone.
    const long controller = event.deviceId;
    ForgetSceneCalls(controller);
    ForgetDeviceList(controller);
    m_mapControllersHere.erase(controller);
    // Its plans stay its own, waiting for it; nothing of them runs elsewhere.
    MarkPlansWaiting(controller);
    emit sgnEnableComponent(controller);
    if (controller == m_lAmbixDeviceId.load())
        m_bDeviceOnline = false;
    ShowPlansAway();
}

void QAmbixMainWidget::OnDeviceDeleted(long controller)
{
    ForgetSceneCalls(controller);
    ForgetDeviceList(controller);
    // Deleted from the device list: its plans go with it.
    m_mapControllersHere.erase(controller);
    RemovePlanButtons(controller);
    ShowPlansAway();
    emit sgnExistBindDevice(controller);
    if (controller == m_lAmbixDeviceId.load())
        m_bDeviceExist = false;
    // Its record went from the device list: an older file's binding it kept
    // waiting takes the next controller that lists its device.
    if (NameOlderBindings())
        ApplyDeviceLists();
    ReportLostControllers(true);
}

void QAmbixMainWidget::OnDeviceListLoaded()
{
    if (m_bDeviceListWhole)
        return;
    m_bDeviceListWhole = true;
    ReportLostControllers(false);
    ShowPlansAway();
}

void QAmbixMainWidget::ReportLostControllers(bool inBox)
{
    if (!m_bDeviceListWhole)
        return;
    const QStringList lost = ui.wgtOperator->markLostControllers(ControllerRecords());
    if (lost.isEmpty())
        return;
    LogControlsWithoutController(lost);
    if (inBox)
        ReportControlsWithoutController(this, lost);
}

void QAmbixMainWidget::sltManager()
{
    auto* dialog = new QConfigManager(this);
    std::vector<AmbixDeviceInfo*> infos;
    const long controller = m_lAmbixDeviceId.load();
    dialog->SetData(m_pDeviceMgrSvr.get(), &m_listComponent, m_vecAmbixDeviceList, controller, m_bDeviceOnline.load(),
                    m_bDeviceExist.load(), ControllerRecords());
    connect(dialog->componentPage(), &QComManagerWidget::sgnUpdateKvmControl, ui.wgtOperator,
            &QAmbixOperator::sltUpdateKvmControl);
    QProManagerWidget* plans = dialog->planManager();
    plans->setTaskPool(m_pSceneCalls->pool());
    // Every controller's plans, each edit on its plan's own controller.
    std::vector<QProManagerWidget::Source> sources;
    QStringList away;
    PlanSources(sources, away);
    dialog->SetPlanSources(std::move(sources), std::move(away));
    connect(plans, &QProManagerWidget::sgnDelProgram, this,
            [this](const QString& id, long planController) { RemovePlanButton(id, planController); });
    connect(plans, &QProManagerWidget::sgnUpdateProgram, this,
            [this](const QString& id, const QString& name, long planController) {
                RenamePlanButton(id, name, planController);
            });
    connect(ui.wgtOperator, &QAmbixOperator::sgnGetKvmControl, dialog->componentPage(),
            &QComManagerWidget::sltGetKvmControl);
    ui.wgtOperator->getControlInfos(infos);
    emit ui.wgtOperator->sgnGetKvmControl(infos);
    dialog->exec();
    disconnect(ui.wgtOperator, &QAmbixOperator::sgnGetKvmControl, dialog->componentPage(),
               &QComManagerWidget::sltGetKvmControl);
    // Closed while renames were out: kept, hidden, until their answers,
    // which still rename the plan buttons.
    if (plans->sending())
        connect(plans, &QProManagerWidget::sgnPlansSent, dialog, &QObject::deleteLater);
    else
        delete dialog;
}

void QAmbixMainWidget::sltNewPlan()
{
    auto* dialog = new QPlanWidget(this);
    dialog->setTaskPool(m_pSceneCalls->pool());
    connect(this, &QAmbixMainWidget::sgnDeviceMgrSvr, dialog, &QPlanWidget::sltDeviceMgrSvr);
    // The plan was made on the controller of its last step.
    connect(dialog, &QPlanWidget::sgnNewPlan, this,
            [this, dialog](const QString& name, const QString& id) { AddPlanButton(name, id, dialog->createdOn()); });
    emit sgnDeviceMgrSvr(m_pDeviceMgrSvr.get());
    std::vector<AmbixDeviceInfo*> infos;
    ui.wgtOperator->getControlInfos(infos);
    dialog->setComponents(m_listComponent, infos, m_bDeviceOnline.load(), m_bDeviceExist.load());
    dialog->exec();
    // Closed while its plan was being made: kept until the answer, whose
    // plan then gets its button.
    disconnect(this, &QAmbixMainWidget::sgnDeviceMgrSvr, dialog, &QPlanWidget::sltDeviceMgrSvr);
    if (dialog->createOut())
        connect(dialog, &QPlanWidget::sgnCreateEnded, dialog, &QObject::deleteLater);
    else
        delete dialog;
}
