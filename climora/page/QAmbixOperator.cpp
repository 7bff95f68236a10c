#include "QAmbixOperator.h"

#include "BindingFileNotice.h"
#include "ControllerNames.h"
#include "config/ComponentTypes.h"
#include "controls/AmbixStatusRecord.h"
#include "controls/QControlComWidget.h"
#include "controls/QControlFactory.h"
#include "store/CAmbixComponentStore.h"

#include <formkit/base/NxSavedFile.h>
#include <formkit/base/NxSetting.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <foundation/EventBus.h>

#include <QDir>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

bool SameText(const char (&a)[32], const char (&b)[32])
{
    return std::strncmp(a, b, sizeof a) == 0;
}

QString RecordName(const AmbixDeviceInfo& record)
{
    return ControllerNames::Page().DeviceName(record);
}

// The operator confirmed the control's own device: the binding stays as it
// is (a file that kept it unbound after a failed read now keeps it bound).
void KeepBinding(QControlComWidget& control)
{
    AmbixDeviceInfo record = *control.getDeviceInfo();
    if (record.bBind != 0)
        return;
    record.bBind = 1;
    control.setDeviceInfo(record);
    control.setBindStatus(true);
}

} // namespace

QAmbixOperator::QAmbixOperator(QWidget* parent)
    : QWidget(parent), m_relay([this](long controller, int type, const AmbixStatusRecord& record) {
          emitEventData(controller, type, record);
      }),
      m_reads([this](const StatusReads::Read& read, bool answered) { onStatusRead(read, answered); })
{
    // Picture paths of the skin are relative to the application directory.
    QDir::setCurrent(NXGUI::NxDir::GetCurrentPath());
    setObjectName("QAmbixOperator");
    resize(400, 300);
    setWindowTitle(tr("QAmbixOperator"));
    RegisterAmbixMetaTypes();
    // The relay emits the records on the GUI thread, one slice at a time.
    connect(this, QOverload<ControlOrdinaryLamp>::of(&QAmbixOperator::sgnEventData), this,
            QOverload<ControlOrdinaryLamp>::of(&QAmbixOperator::sltEventData));
    connect(this, QOverload<ControlDimmingLamp>::of(&QAmbixOperator::sgnEventData), this,
            QOverload<ControlDimmingLamp>::of(&QAmbixOperator::sltEventData));
    connect(this, QOverload<ControlCurtains>::of(&QAmbixOperator::sgnEventData), this,
            QOverload<ControlCurtains>::of(&QAmbixOperator::sltEventData));
    connect(this, QOverload<ControlAirConditioning>::of(&QAmbixOperator::sgnEventData), this,
            QOverload<ControlAirConditioning>::of(&QAmbixOperator::sltEventData));
    connect(this, QOverload<EnvironmentMonitor>::of(&QAmbixOperator::sgnEventData), this,
            QOverload<EnvironmentMonitor>::of(&QAmbixOperator::sltEventData));
    connect(this, QOverload<ControlBGM>::of(&QAmbixOperator::sgnEventData), this,
            QOverload<ControlBGM>::of(&QAmbixOperator::sltEventData));
    connect(this, &QAmbixOperator::sgnControllerNotice, this, &QAmbixOperator::readDoubtfulStates);
}

QAmbixOperator::~QAmbixOperator()
{
    // Takes the bus lock: a notification being delivered right now ends
    // first. Records still waiting in the relay go with it.
    if (m_nEventSubscription != 0)
        m_pContext->pEventBus->Unsubscribe<DeviceMgr::tagEventData>(m_nEventSubscription);
    clearControls();
}

void QAmbixOperator::init(SvrBusContext* pContext, SDKDeviceMgrSvr* pDeviceMgrSvr,
                          const QList<ComponentConfig>& components)
{
    if (m_nEventSubscription == 0 && pContext && pContext->pEventBus) {
        m_pContext = pContext;
        m_nEventSubscription = pContext->pEventBus->Subscribe<DeviceMgr::tagEventData>(
            [this](const DeviceMgr::tagEventData& event) { onEventData(event); });
    }
    m_pDeviceMgrSvr = pDeviceMgrSvr;
    if (components.isEmpty())
        return;
    clearControls();
    SvrBusContext* context = pContext ? pContext : m_pContext;
    Foundation::TaskPool* pool = context ? context->pTaskPool : nullptr;
    int width = 0;
    int height = 0;
    for (const ComponentConfig& component : components) {
        QControlComWidget* control =
            QControlFactory::GetInstance()->createControl(m_pDeviceMgrSvr, component.nType, this);
        if (!control)
            continue;
        width = std::max(width, component.nX + component.nWidth);
        height = std::max(height, component.nY + component.nHeight);
        control->setComponentInfo(component);
        control->setCommandPool(pool);
        control->Show();
        m_vecControls.push_back(control);
    }
    m_readWaits.assign(m_vecControls.size(), ReadWait());
    setFixedSize(width, height);
}

void QAmbixOperator::clearControls()
{
    // Reads on their way count for nothing.
    m_reads.dropAll();
    for (QControlComWidget* control : m_vecControls)
        delete control;
    m_vecControls.clear();
    m_vecFileRecords.clear();
    m_readWaits.clear();
    m_lostTold.clear();
    m_nBindingCount = 0;
}

void QAmbixOperator::applyBindings(const std::vector<AmbixDeviceInfo>& records)
{
    m_vecFileRecords = records;
    const std::size_t count = std::min(m_vecControls.size(), records.size());
    for (std::size_t i = 0; i < count; ++i) {
        QControlComWidget* control = m_vecControls[i];
        const AmbixDeviceInfo& record = records[i];
        // Position is meaning: a record of another device type belongs to
        // another layout, and would bind this control to a device it cannot show.
        if (record.ID[0] != '\0' && GetTypeText(control->componentInfo().nType) != QLatin1String(record.type))
            continue;
        control->setTitle(RecordName(record));
        control->setDeviceInfo(record);
        if (record.ID[0] != '\0')
            control->setBindStatus(true);
    }
}

void QAmbixOperator::updateDeviceList(const std::vector<AmbixDeviceInfo>& devices)
{
    // A control read again supersedes its earlier read; the others' reads go on.
    std::vector<StatusReads::Read> reads;
    for (std::size_t i = 0; i < m_vecControls.size(); ++i) {
        QControlComWidget* control = m_vecControls[i];
        const AmbixDeviceInfo* own = control->getDeviceInfo();
        // A binding stays with its controller; one of an older file that
        // names none yet waits for nameOlderBindings.
        if (own->ID[0] == '\0' || !NamesController(*own))
            continue;
        const auto match = std::find_if(devices.begin(), devices.end(), [own](const AmbixDeviceInfo& entry) {
            return SameController(entry, *own) && SameText(entry.ID, own->ID) && SameText(entry.name, own->name) &&
                   SameText(entry.type, own->type);
        });
        if (match == devices.end())
            continue;
        // The entry brings the controller's address and handle; the binding stays.
        AmbixDeviceInfo record = *match;
        record.bBind = own->bBind;
        control->setDeviceExist(true);
        control->setDeviceInfo(record);
        // Shown bound, as a start with this binding shows it: a binding made
        // while the controller was gone left the control unbound until now.
        control->setTitle(RecordName(record));
        control->setBindStatus(true);
        // The list says nothing of the device's state: read it once.
        StatusReads::Read read;
        if (!control->prepareStatusRead(&read.record)) {
            control->setOnlineStatus(false);
            continue;
        }
        addStatusRead(i, std::move(read), false, reads);
    }
    startStatusReads(std::move(reads));
}

bool QAmbixOperator::nameOlderBindings(const std::vector<const AmbixDeviceList*>& inListOrder)
{
    bool named = false;
    bool inFile = false;
    for (std::size_t i = 0; i < m_vecControls.size(); ++i) {
        QControlComWidget* control = m_vecControls[i];
        const AmbixDeviceInfo own = *control->getDeviceInfo();
        if (own.ID[0] == '\0' || NamesController(own))
            continue;
        for (const AmbixDeviceList* list : inListOrder) {
            if (!list)
                break; // that controller has not listed its devices yet: it may hold this one
            const auto match = std::find_if(list->begin(), list->end(), [&own](const AmbixDeviceInfo& entry) {
                return NamesController(entry) && SameText(entry.ID, own.ID) && SameText(entry.name, own.name) &&
                       SameText(entry.type, own.type);
            });
            if (match == list->end())
                continue;
            AmbixDeviceInfo record = own;
            std::memcpy(record.IP, match->IP, sizeof record.IP);
            record.port = match->port;
            control->setDeviceInfo(record);
            named = true;
            inFile |= nameControllerInFile(i, *match);
            break;
        }
    }
    // Written once, from the event loop: a refused write's box must not interrupt the caller.
    if (inFile)
        QMetaObject::invokeMethod(
            this, [this] { storeFileRecords(); }, Qt::QueuedConnection);
    return named;
}

QStringList QAmbixOperator::markLostControllers(const std::vector<AmbixDeviceInfo>& controllers)
{
    m_lostTold.resize(m_vecControls.size(), false);
    QStringList told;
    for (std::size_t i = 0; i < m_vecControls.size(); ++i) {
        QControlComWidget* control = m_vecControls[i];
        const AmbixDeviceInfo own = *control->getDeviceInfo();
        const bool lost =
            own.ID[0] != '\0' && NamesController(own) &&
            std::none_of(controllers.begin(), controllers.end(),
                         [&own](const AmbixDeviceInfo& controller) { return SameController(controller, own); });
        if (!lost) {
            m_lostTold[i] = false;
            continue;
        }
        releaseRead(i);
        control->setOnlineStatus(false);
        control->setDeviceExist(false);
        const QString name = QString::fromLocal8Bit(own.name, static_cast<int>(strnlen(own.name, sizeof own.name)));
        control->setTitle(QStringLiteral("%1（%2）").arg(name, tr("no controller")));
        if (!m_lostTold[i]) {
            m_lostTold[i] = true;
            told.append(ControlWithoutController(
                name, QString::fromLocal8Bit(own.IP, static_cast<int>(strnlen(own.IP, sizeof own.IP))) + ":" +
                          QString::number(own.port)));
        }
    }
    return told;
}

void QAmbixOperator::followController(const AmbixDeviceInfo& from, const AmbixDeviceInfo& to)
{
    auto follow = [&](AmbixDeviceInfo& binding) {
        if (binding.ID[0] == '\0' || !NamesController(binding) || !SameController(binding, from))
            return false;
        std::memcpy(binding.IP, to.IP, sizeof binding.IP);
        binding.port = to.port;
        return true;
    };
    for (QControlComWidget* control : m_vecControls) {
        AmbixDeviceInfo binding = *control->getDeviceInfo();
        if (follow(binding))
            control->setDeviceInfo(binding);
    }
    bool moved = false;
    for (AmbixDeviceInfo& stored : m_vecFileRecords)
        moved |= follow(stored);
    if (moved)
        QMetaObject::invokeMethod(
            this, [this] { storeFileRecords(); }, Qt::QueuedConnection);
}

bool QAmbixOperator::nameControllerInFile(std::size_t index, const AmbixDeviceInfo& entry)
{
    if (index >= m_vecFileRecords.size())
        return false;
    AmbixDeviceInfo& stored = m_vecFileRecords[index];
    std::memcpy(stored.IP, entry.IP, sizeof stored.IP);
    stored.port = entry.port;
    return true;
}

bool QAmbixOperator::storeFileRecords()
{
    CAmbixComponentStore* store = CAmbixComponentStore::GetInstance();
    const bool written = store->ReplaceAll(m_vecFileRecords);
    ReportMovedBindingFile(nullptr);
    if (written)
        return true;
    NXGUI::NxMessageBox::ShowNotSaved(nullptr, tr("Prompt"), tr("The bindings"), BindingFileProblem(*store));
    return false;
}

void QAmbixOperator::addStatusRead(std::size_t index, StatusReads::Read read, bool binding,
                                   std::vector<StatusReads::Read>& reads)
{
    QControlComWidget* control = m_vecControls[index];
    read.control = static_cast<int>(index);
    read.controller = control->getDeviceInfo()->deviceId;
    if (++m_nLastRequest == 0)
        ++m_nLastRequest; // 0 stands for no read
    read.request = m_nLastRequest;
    // Supersedes the read it waited for; it shows that it waits throughout.
    ReadWait& wait = m_readWaits[index] = ReadWait();
    wait.request = read.request;
    wait.device = *control->getDeviceInfo();
    wait.binding = binding;
    control->setStatusWaiting(true);
    reads.push_back(std::move(read));
}

void QAmbixOperator::startStatusReads(std::vector<StatusReads::Read> reads)
{
    m_reads.start(m_pContext ? m_pContext->pTaskPool : nullptr, m_pDeviceMgrSvr, std::move(reads));
}

void QAmbixOperator::onStatusRead(const StatusReads::Read& read, bool answered)
{
    if (read.control < 0 || static_cast<std::size_t>(read.control) >= m_readWaits.size())
        return;
    const std::size_t index = static_cast<std::size_t>(read.control);
    ReadWait& waiting = m_readWaits[index];
    if (waiting.request == 0 || waiting.request != read.request) {
        // Not the read the control waits for; its end may free the controller
        // for the reads waiting to be made again.
        readAgainWhenFree(read.controller);
        return;
    }
    const ReadWait wait = std::exchange(waiting, ReadWait());
    QControlComWidget* control = m_vecControls[index];
    // Bound to another device since the read was asked for: the answer
    // tells nothing of the device the control shows now.
    const bool sameDevice = SameDevice(wait.device, *control->getDeviceInfo());
    if (!answered && sameDevice && !wait.notified) {
        // No answer in time says the state is unknown, not that the device
        // is gone: the control goes on waiting, and is read again once no
        // other read of its controller is out (one line of reads per
        // controller, each waiting the answer time), for as long as it shows
        // that device. A binding stays whatever the reads say: only the
        // operator's choice of another device changes it.
        if (read.timedOut) {
            m_readWaits[index] = wait;
            m_readWaits[index].request = 0;
            m_readWaits[index].again = true;
            readAgainWhenFree(read.controller);
            return;
        }
        // Other failures are read again a few times.
        StatusReads::Read next;
        if (!wait.binding && wait.tries < kReadTries && control->prepareStatusRead(&next.record)) {
            std::vector<StatusReads::Read> reads;
            addStatusRead(index, std::move(next), wait.binding, reads);
            m_readWaits[index].tries = wait.tries + 1;
            startStatusReads(std::move(reads));
            return;
        }
    }
    control->setStatusWaiting(false);
    if (wait.binding && !answered && sameDevice)
        control->bindingReadFailed();
    // Another device's state, or a notification showed one at least as new:
    // nothing to show.
    if (sameDevice && !wait.notified) {
        const bool shown = answered && control->showReadState(read.record);
        control->setOnlineStatus(shown && control->getDeviceInfo()->bOnline != 0);
    }
    readAgainWhenFree(read.controller);
}

void QAmbixOperator::readAgainWhenFree(long controller)
{
    const bool readOut = std::any_of(m_readWaits.begin(), m_readWaits.end(), [controller](const ReadWait& wait) {
        return wait.request != 0 && wait.device.deviceId == controller;
    });
    if (readOut)
        return;
    std::vector<StatusReads::Read> reads;
    for (std::size_t i = 0; i < m_readWaits.size(); ++i) {
        const ReadWait wait = m_readWaits[i];
        if (!wait.again || wait.device.deviceId != controller)
            continue;
        QControlComWidget* control = m_vecControls[i];
        StatusReads::Read read;
        // Bound elsewhere since: nothing to wait for.
        if (!SameDevice(wait.device, *control->getDeviceInfo()) || !control->prepareStatusRead(&read.record)) {
            releaseRead(i);
            continue;
        }
        addStatusRead(i, std::move(read), wait.binding, reads);
        m_readWaits[i].tries = wait.tries + 1;
    }
    if (!reads.empty())
        startStatusReads(std::move(reads));
}

bool QAmbixOperator::SameBinding(const AmbixDeviceInfo& bound, const AmbixDeviceInfo& chosen)
{
    const bool sameController = NamesController(bound) || NamesController(chosen) ? SameController(bound, chosen)
                                                                                  : bound.deviceId == chosen.deviceId;
    return bound.ID[0] != '\0' && sameController && SameText(bound.ID, chosen.ID) && SameText(bound.type, chosen.type) &&
           SameText(bound.name, chosen.name);
}

void QAmbixOperator::getControlInfos(std::vector<AmbixDeviceInfo*>& infos)
{
    for (QControlComWidget* control : m_vecControls)
        infos.push_back(control->getDeviceInfo());
}

void QAmbixOperator::sltUpdateKvmControl(std::vector<AmbixDeviceInfo*> vecKvmInfo)
{
    if (vecKvmInfo.empty()) {
        NXGUI::NxMessageBox::ShowInformation(nullptr, tr("Prompt"), tr("Component not bind device"),
                                             NXGUI::NxMessageBox::Yes);
        return;
    }
    // The bound devices' states are read off the GUI thread (a controller
    // that stops answering would hold it for seconds per control); each
    // control shows that it waits until its read ends. The reads start once
    // the bindings are stored: a refused save leaves the earlier ones shown.
    const std::size_t earlierCount = m_nBindingCount;
    m_nBindingCount = std::min(m_vecControls.size(), vecKvmInfo.size());
    std::vector<AmbixDeviceInfo> before;
    std::vector<std::size_t> toRead;
    for (std::size_t i = 0; i < m_nBindingCount; ++i) {
        QControlComWidget* control = m_vecControls[i];
        before.push_back(*control->getDeviceInfo());
        // A row left on its control's device keeps the binding as it is,
        // whether its controller answers, is slow or is away: only another
        // device chosen binds anew.
        if (SameBinding(*control->getDeviceInfo(), *vecKvmInfo[i])) {
            KeepBinding(*control);
            continue;
        }
        StatusReads::Read read;
        if (control->bindDevice(*vecKvmInfo[i], &read.record))
            toRead.push_back(i);
    }
    // A refused write shows a box, whose event loop may bring a device list
    // (with reads of its own) or new controls: the reads are made after it,
    // for what the controls are bound to then.
    const std::vector<QControlComWidget*> controls = m_vecControls;
    const bool written = writeBindings();
    if (m_vecControls != controls)
        return;
    if (written) {
        std::vector<StatusReads::Read> reads;
        for (std::size_t i : toRead) {
            StatusReads::Read read;
            if (m_vecControls[i]->prepareStatusRead(&read.record))
                addStatusRead(i, std::move(read), true, reads);
        }
        startStatusReads(std::move(reads));
        return;
    }
    m_nBindingCount = earlierCount;
    for (std::size_t i = 0; i < before.size(); ++i) {
        QControlComWidget* control = m_vecControls[i];
        control->setDeviceInfo(before[i]);
        control->setTitle(RecordName(before[i]));
        control->setBindStatus(before[i].ID[0] != '\0');
        control->setOnlineStatus(before[i].bOnline != 0);
    }
}

bool QAmbixOperator::writeBindings()
{
    const std::vector<AmbixDeviceInfo> before = m_vecFileRecords;
    m_vecFileRecords.clear();
    for (std::size_t i = 0; i < m_nBindingCount && i < m_vecControls.size(); ++i)
        m_vecFileRecords.push_back(*m_vecControls[i]->getDeviceInfo());
    if (storeFileRecords())
        return true;
    m_vecFileRecords = before;
    return false;
}

void QAmbixOperator::sltEnableCompontent(long controller)
{
    for (std::size_t i = 0; i < m_vecControls.size(); ++i) {
        if (m_vecControls[i]->getDeviceInfo()->deviceId != controller)
            continue;
        releaseRead(i);
        m_vecControls[i]->setOnlineStatus(false);
    }
}

void QAmbixOperator::sltExistBindDevice(long controller)
{
    for (std::size_t i = 0; i < m_vecControls.size(); ++i) {
        QControlComWidget* control = m_vecControls[i];
        if (control->getDeviceInfo()->deviceId != controller)
            continue;
        releaseRead(i);
        control->setOnlineStatus(false);
        control->setDeviceExist(false);
    }
}

void QAmbixOperator::releaseRead(std::size_t index)
{
    if (index >= m_readWaits.size())
        return;
    m_readWaits[index] = ReadWait();
    m_vecControls[index]->setStatusWaiting(false);
}

void QAmbixOperator::readDoubtfulStates(long controller)
{
    std::vector<StatusReads::Read> reads;
    for (std::size_t i = 0; i < m_vecControls.size(); ++i) {
        QControlComWidget* control = m_vecControls[i];
        if (!control->stateUnknown() || control->getDeviceInfo()->deviceId != controller || control->commandOut() ||
            (i < m_readWaits.size() && m_readWaits[i].request != 0))
            continue;
        StatusReads::Read read;
        if (control->prepareStatusRead(&read.record))
            addStatusRead(i, std::move(read), false, reads);
    }
    if (!reads.empty())
        startStatusReads(std::move(reads));
}

void QAmbixOperator::onEventData(const DeviceMgr::tagEventData& event)
{
    // The device is the reporting controller, alive while it publishes.
    m_relay.post(event.type, event.record, event.device ? event.device->GetDeviceId() : 0);
}

void QAmbixOperator::emitEventData(long controller, int type, const AmbixStatusRecord& record)
{
    // The slots run within the emit (same thread) and find the sender here.
    const long before = std::exchange(m_lNoticeController, controller);
    switch (type) {
    case AMBIX_COMM_LIGHT:
        emit sgnEventData(record.commLight);
        break;
    case AMBIX_LEVEL_LIGHT:
        emit sgnEventData(record.levelLight);
        break;
    case AMBIX_CURTAIN:
        emit sgnEventData(record.curtain);
        break;
    case AMBIX_AIR_CONDITION:
        emit sgnEventData(record.airCondition);
        break;
    case AMBIX_ENVIRONMENT_MONITOR:
        emit sgnEventData(record.environment);
        break;
    case AMBIX_AUDIO_PROCESSOR:
        emit sgnEventData(record.audio);
        break;
    default:
        break;
    }
    m_lNoticeController = before;
    emit sgnControllerRecord(controller, type, record);
    emit sgnControllerNotice(controller);
}

void QAmbixOperator::dispatchEventData(int type, tagAmbixBaseControl* record)
{
    const char* typeText = DeviceTypeText(type);
    for (std::size_t i = 0; i < m_vecControls.size(); ++i) {
        QControlComWidget* control = m_vecControls[i];
        const AmbixDeviceInfo* own = control->getDeviceInfo();
        if (own->deviceId != 0 && own->deviceId == m_lNoticeController &&
            std::strncmp(own->type, typeText, sizeof own->type) == 0 &&
            std::strncmp(own->ID, record->DeviceID, sizeof own->ID) == 0) {
            // Every control bound to the device follows it.
            control->initControl(record);
            if (i < m_readWaits.size() && m_readWaits[i].again)
                releaseRead(i); // its state is shown: no read to make again
            else if (i < m_readWaits.size())
                m_readWaits[i].notified = true;
        }
    }
}

void QAmbixOperator::sltEventData(ControlOrdinaryLamp record)
{
    dispatchEventData(AMBIX_COMM_LIGHT, reinterpret_cast<tagAmbixBaseControl*>(&record));
}

void QAmbixOperator::sltEventData(ControlDimmingLamp record)
{
    dispatchEventData(AMBIX_LEVEL_LIGHT, reinterpret_cast<tagAmbixBaseControl*>(&record));
}

void QAmbixOperator::sltEventData(ControlCurtains record)
{
    dispatchEventData(AMBIX_CURTAIN, reinterpret_cast<tagAmbixBaseControl*>(&record));
}

void QAmbixOperator::sltEventData(ControlAirConditioning record)
{
    dispatchEventData(AMBIX_AIR_CONDITION, reinterpret_cast<tagAmbixBaseControl*>(&record));
}

void QAmbixOperator::sltEventData(EnvironmentMonitor record)
{
    dispatchEventData(AMBIX_ENVIRONMENT_MONITOR, reinterpret_cast<tagAmbixBaseControl*>(&record));
}

void QAmbixOperator::sltEventData(ControlBGM record)
{
    dispatchEventData(AMBIX_AUDIO_PROCESSOR, reinterpret_cast<tagAmbixBaseControl*>(&record));
}
