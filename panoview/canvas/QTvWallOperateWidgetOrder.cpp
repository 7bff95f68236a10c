// The canvas's requests through the order of their blocks (BlockOrder.h):
// what each is called for the operator, the refusal of anything more for a
// window whose close is asked, and what the page does when it stops waiting.
#include "QTvWallOperateWidget.h"

#include <formkit/feedback/NotifyManager.h>

#include <algorithm>

using Kind = WindowRequests::Kind;

QString QTvWallOperateWidget::WindowLabel(int windowId)
{
    // As the window's title bar reads.
    return tr("Window %1").arg(windowId + 1);
}

QString QTvWallOperateWidget::Describe(Kind kind, int windowId)
{
    const QString window = WindowLabel(windowId);
    switch (kind) {
    case Kind::Close:
        return tr("closing %1").arg(window);
    case Kind::Move:
        return tr("moving %1").arg(window);
    case Kind::Raise:
        return tr("raising %1").arg(window);
    case Kind::Lower:
        return tr("lowering %1").arg(window);
    case Kind::Lock:
        return tr("locking or unlocking %1").arg(window);
    case Kind::Dock:
        return tr("docking %1").arg(window);
    case Kind::Meeting:
        return tr("the meeting mode of %1").arg(window);
    case Kind::Tour:
        return tr("switching the tour of %1").arg(window);
    case Kind::Open:
        return windowId < 0 ? tr("opening a window") : tr("replacing %1").arg(window);
    case Kind::Split:
        return tr("splitting the block");
    case Kind::Source:
        return tr("the source of %1").arg(window);
    case Kind::TourList:
        return tr("the tour list of %1").arg(window);
    case Kind::Sound:
        return tr("the sound of %1").arg(window);
    case Kind::Policy:
        return tr("the decode policy of %1").arg(window);
    case Kind::Read:
        return windowId < 0 ? tr("reading the block's windows") : tr("reading %1").arg(window);
    case Kind::Scene:
        return tr("writing the wall's scene");
    case Kind::Plan:
        break;
    }
    return tr("a request");
}

bool QTvWallOperateWidget::IsClosing(int screen, int window) const
{
    if (screen < 0 || window < 0)
        return false;
    return IsLeaving(m_lDevId, ScreenIdOf(screen), WindowIdOf(screen, window));
}

bool QTvWallOperateWidget::IsLeaving(long devId, const QString& compositeId, int windowId) const
{
    // Its close, or a replace of it by drawn or split windows, is asked. A
    // split of its block may never be made (a device that holds it): what is
    // asked of the window meanwhile waits behind it, told so, and is not sent
    // once the split took the window away.
    return windowId >= 0 && (m_pOrder->Holds(Kind::Close, devId, compositeId, windowId) ||
                             (!IsPlatformDevice(devId) && m_pOrder->Holds(Kind::Open, devId, compositeId, windowId)));
}

bool QTvWallOperateWidget::RefuseWhileClosing(Kind kind, long devId, const QString& compositeId, int windowId)
{
    if (!IsLeaving(devId, compositeId, windowId))
        return false;
    if (kind != Kind::Read)
        NotifyManager::addNotify(tr("%1 is closing: nothing more is sent to it.").arg(WindowLabel(windowId)), 1);
    return true;
}

bool QTvWallOperateWidget::GiveUpRequest(long devId, const QString& compositeId, unsigned number)
{
    // A camera dropped for an open given up on goes to no window: the late
    // answer is not applied, and the operator hears the open gave up.
    m_vecPendingDrops.erase(std::remove_if(m_vecPendingDrops.begin(), m_vecPendingDrops.end(),
                                           [number](const PendingDrop& drop) { return drop.request == number; }),
                            m_vecPendingDrops.end());
    // The service drops it if it is not sent yet: then no answer will come,
    // and the block does not wait for one. The page reads what the wall
    // shows now, since the device may or may not have done it.
    if (m_pTvWall && m_pTvWall->giveUpRequest(devId, compositeId.toLocal8Bit().constData(), number) ==
                         Panolink::ITVWall::kGivenUpUnsent)
        m_pOrder->Unsent(number);
    emit sgnRequestGivenUp(devId);
    return false;
}

unsigned QTvWallOperateWidget::OrderRequest(Kind kind, long devId, const QString& compositeId, int windowId,
                                            QObject* window, Send send, BlockOrder::Merge merge, const QString& what)
{
    if (!m_pTvWall || !send)
        return 0;
    BlockOrder::Request request;
    request.kind = kind;
    request.devId = devId;
    request.lanes = {compositeId};
    request.windowId = windowId;
    request.window = window;
    request.what = what;
    request.merge = merge;
    if (windowId >= 0) {
        const bool named = window != nullptr;
        const QPointer<QObject> chosen(window);
        request.gone = [this, devId, compositeId, windowId, named, chosen](unsigned number) {
            return HasWindowLeft(devId, compositeId, windowId, named, chosen, number);
        };
    }
    request.send = [this, kind, devId, compositeId, windowId, send](unsigned number) {
        // Its answer finds the window that asked by the number: the window
        // of that id as the canvas draws it when the request leaves.
        if (windowId >= 0) {
            const int screen = devId == m_lDevId ? FindScreenIndex(compositeId) : -1;
            const int window = FindWindowIndex(screen, windowId);
            m_windowRequests.Add(number, kind, devId, compositeId, windowId,
                                 window >= 0 ? GetWindowObject(screen, window) : nullptr);
        }
        if (m_pTvWall)
            send(*m_pTvWall, number);
    };
    request.givenUp = [this, devId, compositeId](unsigned number) { return GiveUpRequest(devId, compositeId, number); };
    return m_pOrder->Add(std::move(request));
}

unsigned QTvWallOperateWidget::OrderWindowRequest(Kind kind, int screen, int window, Send send, BlockOrder::Merge merge)
{
    if (screen < 0 || window < 0)
        return 0;
    const QString compositeId = ScreenIdOf(screen);
    const int windowId = WindowIdOf(screen, window);
    if (kind != Kind::Close && RefuseWhileClosing(kind, m_lDevId, compositeId, windowId))
        return 0;
    return OrderRequest(kind, m_lDevId, compositeId, windowId, GetWindowObject(screen, window), std::move(send), merge,
                        Describe(kind, windowId));
}

unsigned QTvWallOperateWidget::OrderWindowRequest(Kind kind, long devId, const QString& compositeId, int windowId,
                                                  Send send, BlockOrder::Merge merge)
{
    if (kind != Kind::Close && RefuseWhileClosing(kind, devId, compositeId, windowId))
        return 0;
    const int screen = devId == m_lDevId ? FindScreenIndex(compositeId) : -1;
    const int window = FindWindowIndex(screen, windowId);
    return OrderRequest(kind, devId, compositeId, windowId, window >= 0 ? GetWindowObject(screen, window) : nullptr,
                        std::move(send), merge, Describe(kind, windowId));
}

unsigned QTvWallOperateWidget::OrderBlockRequest(Kind kind, long devId, const QString& compositeId, Send send,
                                                 const QString& what)
{
    return OrderRequest(kind, devId, compositeId, -1, nullptr, std::move(send), BlockOrder::Merge::None,
                        what.isEmpty() ? Describe(kind, -1) : what);
}

unsigned QTvWallOperateWidget::OrderWallRequest(long devId, int wallId, BlockOrder::Request request)
{
    request.devId = devId;
    request.lanes.clear();
    if (devId == m_lDevId && wallId == m_iTvWallId)
        for (const Panolink::TVWallScreen_t& screen : m_vecScreens)
            request.lanes.push_back(QString::fromStdString(screen.compositeId));
    request.lanes.push_back(BlockOrder::WallKey(wallId));
    if (request.what.isEmpty())
        request.what = Describe(request.kind, -1);
    return m_pOrder->Add(std::move(request));
}

void QTvWallOperateWidget::NoteWindowLeft(long devId, const QString& compositeId, int windowId)
{
    m_mapWindowLeftAt[std::make_tuple(devId, compositeId, windowId)] = m_pOrder->LastNumber();
}

void QTvWallOperateWidget::WindowsLeftLate(long devId, const QString& compositeId, const std::vector<int>& ids)
{
    const int screen = devId == m_lDevId ? FindScreenIndex(compositeId) : -1;
    std::vector<int> left = ids;
    if (left.empty() && screen >= 0)
        for (int id : GetAllWindowUserDatas(screen))
            left.push_back(id);
    for (int id : left) {
        // Not shown (another wall on the canvas): the id alone is marked.
        NoteWindowLeft(devId, compositeId, id);
        CloseWindowLocal(devId, id, compositeId);
    }
}

void QTvWallOperateWidget::WallWindowsLeftLate(long devId, int wallId)
{
    if (devId != m_lDevId || wallId != m_iTvWallId)
        return;
    for (const Panolink::TVWallScreen_t& screen : m_vecScreens)
        WindowsLeftLate(devId, QString::fromStdString(screen.compositeId));
}

BlockOrder::Answer QTvWallOperateWidget::SettleAnswer(long devId, unsigned requestId)
{
    const BlockOrder::Answer answer = m_pOrder->Settle(devId, requestId);
    if (answer == BlockOrder::Answer::Late)
        emit sgnLateAnswer(devId, requestId);
    return answer;
}

bool QTvWallOperateWidget::HasLeftSince(long devId, const QString& compositeId, int windowId, unsigned number) const
{
    const auto left = m_mapWindowLeftAt.find(std::make_tuple(devId, compositeId, windowId));
    return left != m_mapWindowLeftAt.end() && number <= left->second;
}

bool QTvWallOperateWidget::HasWindowLeft(long devId, const QString& compositeId, int windowId, bool named,
                                         const QPointer<QObject>& chosen, unsigned number) const
{
    if (HasLeftSince(devId, compositeId, windowId, number))
        return true;
    // Asked of a window the canvas drew: that window object is the one meant,
    // not whatever the id names now. Another wall shown meanwhile leaves only
    // the ids to judge by.
    const int screen = devId == m_lDevId ? FindScreenIndex(compositeId) : -1;
    if (!named || screen < 0)
        return false;
    const int window = FindWindowIndex(screen, windowId);
    return chosen.isNull() || window < 0 || GetWindowObject(screen, window) != chosen.data();
}

void QTvWallOperateWidget::CloseEnded(long devId, const QString& compositeId, int windowId)
{
    if (devId != m_lDevId)
        return;
    const int screen = FindScreenIndex(compositeId);
    const int window = FindWindowIndex(screen, windowId);
    if (window < 0)
        return;
    m_mapClosingPlace.erase(GetWindowObject(screen, window));
    // A move that waited behind the close was not sent.
    m_unnoticedMoves.Forget(GetWindowObject(screen, window));
}

void QTvWallOperateWidget::DeviceSessionEnded(long devId)
{
    // Nothing asked of the device is out there any more: its blocks are free,
    // and no camera waits for a window of it.
    m_pOrder->DropDevice(devId);
    m_vecPendingDrops.erase(std::remove_if(m_vecPendingDrops.begin(), m_vecPendingDrops.end(),
                                           [devId](const PendingDrop& drop) { return drop.devId == devId; }),
                            m_vecPendingDrops.end());
}
