/*
 * Sets up the strip's scroll area and signal wiring, joins it to the services and the event bus,
 * and handles dragging and double-clicking of tiles. Bus events are turned into signals of the
 * widget, so the strip's slots do the work. The destructor undoes the subscriptions through stored
 * cancel functions. Device type, visibility and the preview module are looked up through the page
 * or the services, with fallbacks while these are not set.
 */
#include "QRealPlayWidget.h"

#include "QVideoWidget.h"

#include "dragdrop/DragPicture.h"
#include "dragdrop/LiveObjects.h"
#include "page/QTvWallWidget.h"

#include <foundation/EventBus.h>
#include <foundation/Log.h>
#include <formkit/base/CommonFun.h>
#include <services/devicemgr/IDevice.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <services/tvwall/IRealPlay.h>
#include <services/tvwall/SDKTvWallSvr.h>

#include <QDrag>
#include <QGridLayout>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>

QRealPlayWidget::QRealPlayWidget(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(tr("CRealPlayWidget"));
    resize(400, 342);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_pScrollArea = new QScrollArea(this);
    m_pScrollArea->setObjectName("scrollAreaReal");
    m_pScrollArea->setWidgetResizable(false);
    m_pScrollArea->setFrameShape(QFrame::NoFrame);
    m_pScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pScrollWgt = new QWidget();
    m_pScrollWgt->setObjectName("scrollWgt");
    m_pScrollArea->setWidget(m_pScrollWgt);
    grid->addWidget(m_pScrollArea, 0, 0);

    // Direct, so the strip is already opened or closed when the emit returns.
    connect(this, &QRealPlayWidget::SignalOpen, this, &QRealPlayWidget::SlotOpenVideo, Qt::DirectConnection);
    connect(this, &QRealPlayWidget::SignalClose, this, &QRealPlayWidget::SlotCloseVideo, Qt::DirectConnection);
    connect(this, &QRealPlayWidget::sgnClearPlatWidget, this, &QRealPlayWidget::sltClearPlatWidget);
    connect(m_pScrollArea->horizontalScrollBar(), &QScrollBar::valueChanged, this, &QRealPlayWidget::sltValueChange);
    connect(this, &QRealPlayWidget::sgnGetOrgsAsyncFinish, this, &QRealPlayWidget::sltGetOrgsAsyncFinish);
}

QRealPlayWidget::~QRealPlayWidget()
{
    // Leave the bus first: no batch may reach a strip that is going.
    for (const std::function<void()>& cancel : m_vecSubscriptions)
        cancel();
    m_vecSubscriptions.clear();
}

void QRealPlayWidget::Init(DeviceMgr::SDKDeviceMgrSvr* pDeviceMgr, Panolink::SDKTvWallSvr* pTvWallSvr,
                           SvrBusContext* pContext, QTvWallWidget* pPage)
{
    m_pDevMgrSvr = pDeviceMgr;
    m_pTvWallSvr = pTvWallSvr;
    m_pPage = pPage;
    qRegisterMetaType<integSlots>("integSlots");
    if (!pContext)
        return;
    // Built while the bus dispatches the page's creation: subscribe on a
    // later turn of the event loop, when the bus is free.
    connect(this, &QRealPlayWidget::sgnGetOrgsAsync, this, &QRealPlayWidget::sltGetOrgsAsync, Qt::QueuedConnection);
    // The queued call carries its own copy of the context, so it does not depend on pContext
    // living until then.
    emit sgnGetOrgsAsync(*pContext);
    m_context = *pContext;
    m_bHasContext = true;
}

void QRealPlayWidget::sltGetOrgsAsync(const integSlots& context)
{
    // A filled list means the strip is already subscribed; a second subscription would deliver
    // each batch twice.
    if (!context.pEventBus || !m_vecSubscriptions.empty())
        return;
    qRegisterMetaType<OrgDirectory_t>("OrgDirectory_t");
    qRegisterMetaType<DeviceMgr::GetOrgsAsyncFinishEvent>("GetOrgsAsyncFinishEvent");
    CEventBus* bus = context.pEventBus;
    const int batches = bus->Subscribe<DeviceMgr::GetOrgsAsyncEvent>([this](const DeviceMgr::GetOrgsAsyncEvent& event) {
        // Going through a signal lets Qt queue the batch to the strip's thread when the bus calls
        // from another one.
        emit sgnNotifyOrg(static_cast<int>(event.deviceId), event.group);
    });
    // The cancel functions hold the raw bus pointer, so the bus has to outlive the strip.
    m_vecSubscriptions.push_back([bus, batches] { bus->Unsubscribe<DeviceMgr::GetOrgsAsyncEvent>(batches); });
    const int finish =
        bus->Subscribe<DeviceMgr::GetOrgsAsyncFinishEvent>([this](const DeviceMgr::GetOrgsAsyncFinishEvent& event) {
            emit sgnGetOrgsAsyncFinish(event);
        });
    m_vecSubscriptions.push_back([bus, finish] { bus->Unsubscribe<DeviceMgr::GetOrgsAsyncFinishEvent>(finish); });
    connect(this, &QRealPlayWidget::sgnNotifyOrg, this, &QRealPlayWidget::sltNotifyOrg);
}

// The page's answer wins; without a page the device itself is asked, and an unknown device gives
// 0.
int QRealPlayWidget::DeviceType(long deviceId) const
{
    if (m_pPage)
        return m_pPage->GetDeviceType(deviceId);
    if (!m_pDevMgrSvr)
        return 0;
    std::shared_ptr<DeviceMgr::IDevice> device = m_pDevMgrSvr->FindDevice(deviceId).lock();
    return device ? device->GetDeviceClass() : 0;
}

bool QRealPlayWidget::IsPlatformType(long deviceId) const
{
    const int type = DeviceType(deviceId);
    return type == 11 || type == 12;
}

bool QRealPlayWidget::IsShown() const
{
    return m_pPage ? m_pPage->IsPreviewShown() : isVisible();
}

Panolink::IRealPlay* QRealPlayWidget::RealPlay() const
{
    if (!m_pTvWallSvr)
        return nullptr;
    // Null when the module is missing or of another type; callers check for that and then skip the
    // preview calls.
    return dynamic_cast<Panolink::IRealPlay*>(m_pTvWallSvr->getFuncMdl(Panolink::SDK_FUNC_REALPLAY));
}

// Works only within a slot run by a tile's signal; for a plain call it gives null.
QVideoWidget* QRealPlayWidget::TileOfSender() const
{
    return qobject_cast<QVideoWidget*>(sender());
}

void QRealPlayWidget::sltItemDoubleClicked()
{
    if (QVideoWidget* tile = TileOfSender()) {
        m_dragChannel = tile->GetChannel();
        emit sgnItemDbClicked();
    }
}

void QRealPlayWidget::sltItemDragEvent()
{
    QVideoWidget* tile = TileOfSender();
    if (!tile)
        return;
    auto* mime = new QMimeData();
    mime->setData(Panoview::kPreviewDragFormat, Panoview::DragPayload(this));
    // Copied before exec(), which runs its own event loop: the drop side can read the channel
    // there, and the tile may be rebound meanwhile.
    m_dragChannel = tile->GetChannel();
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    const QPixmap picture = Panoview::DragPicture(
        QPixmap(NXGUI::CommonFun::GetSkinPath("TvWall", "TvWallWidget/camera.png")), tile->GetTitle(), font());
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(8, 8));
    drag->exec(Qt::MoveAction);
}
