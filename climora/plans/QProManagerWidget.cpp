/*
 * Turns the plans read from several controllers into one page of tiles and shows how each read is
 * going. loadPlans makes a slot for each source and starts its read; onPlansRead finds the slot by
 * request number, makes its tiles and rebuilds m_vecRows from the slots. The two must stay in
 * step, since layout and sending walk m_vecRows while controllerOf searches the slots. Deletions
 * and renamings arrive as tile signals and go on with the controller's login handle, and
 * m_bSending ties a batch of renamings to one sgnPlansSent.
 */
#include "QProManagerWidget.h"

#include "QProgramWidget.h"
#include "SceneCalls.h"
#include "SceneRecords.h"
#include "config/TileGrid.h"
#include "page/ControllerNames.h"

#include <formkit/dialogs/NxMessageBox.h>

#include <QLabel>

#include <algorithm>

QProManagerWidget::QProManagerWidget(QWidget* parent)
    : QWidget(parent), m_pCalls(new SceneCalls([this](const SceneCalls::Call& call) {
          onPlansRead(call.request, call.mode.get(), call.result, call.unanswered);
      })),
      m_pStatus(new QLabel(this))
{
    setObjectName("QProManagerWidget");
    resize(400, 300);
    m_pStatus->setObjectName("labPlanStatus");
    m_pStatus->hide();
}

void QProManagerWidget::showStatus()
{
    QStringList lines;
    for (const Slot& slot : m_slots)
        if (!slot.status.isEmpty())
            lines.append(slot.status);
    if (!m_away.isEmpty())
        lines.append(tr("The plans of %1 show once it is back").arg(ControllerNames::Listed(m_away)));
    m_pStatus->setText(lines.join('\n'));
    m_pStatus->setVisible(!lines.isEmpty());
    // Sized by hand before layoutRows, which places the label and reads its bottom edge to set the
    // page's height.
    m_pStatus->adjustSize();
    layoutRows();
}

QProManagerWidget::~QProManagerWidget()
{
    // Going with the dialog: nobody waits for the names any more.
    m_bSending = false;
    clearRows();
}

void QProManagerWidget::setTaskPool(Foundation::TaskPool* pool)
{
    m_pCalls->setPool(pool);
}

void QProManagerWidget::clearRows()
{
    for (QProgramWidget* tile : m_vecRows)
        delete tile;
    m_vecRows.clear();
    for (Slot& slot : m_slots)
        slot.tiles.clear();
    // Deleting the tiles also ends their waiting: with m_vecRows empty sending() is false, so a
    // batch still out is reported as ended here.
    endSendingIfDone();
}

bool QProManagerWidget::loading() const
{
    return std::any_of(m_slots.begin(), m_slots.end(), [](const Slot& slot) { return slot.load != 0; });
}

void QProManagerWidget::loadPlans(SDKDeviceMgrSvr* pDeviceMgrSvr, long deviceId)
{
    loadPlans(pDeviceMgrSvr, std::vector<Source>{Source{deviceId, QString(), QString()}});
}

void QProManagerWidget::loadPlans(SDKDeviceMgrSvr* pDeviceMgrSvr, const std::vector<Source>& sources,
                                  const QStringList& away)
{
    clearRows();
    // A new load: the answers of the last one make nothing.
    m_slots.clear();
    m_away = away;
    m_pDeviceMgrSvr = pDeviceMgrSvr;
    for (const Source& source : sources) {
        Slot slot;
        slot.source = source;
        slot.device = pDeviceMgrSvr ? pDeviceMgrSvr->FindDevice(source.controller).lock() : nullptr;
        m_slots.push_back(std::move(slot));
    }
    // A lone controller that cannot be found gets a box and an empty page. With several sources,
    // or names in `away`, the missing one joins m_away and the others are still read.
    if (sources.size() == 1 && !m_slots.front().device && m_away.isEmpty()) {
        m_slots.clear();
        showStatus();
        NXGUI::NxMessageBox::ShowInformation(nullptr, tr("Prompt"), tr("device is offline"), NXGUI::NxMessageBox::Yes);
        return;
    }
    for (Slot& slot : m_slots) {
        if (!slot.device) {
            // Gone since the dialog was made: away, as far as the page knows.
            m_away.append(slot.source.label);
            continue;
        }
        // Read off the GUI thread: a silent controller would hold it for its answer time.
        slot.load = m_pCalls->manage(slot.device, NewSceneMode("Get"));
        slot.status = slot.source.label.isEmpty() ? tr("Reading the controller's plans...")
                                                  : tr("Reading the plans of %1...").arg(slot.source.label);
    }
    showStatus();
}

void QProManagerWidget::onPlansRead(unsigned request, const tagAmbixSceneMode* mode, int result, bool unanswered)
{
    // loadPlans rebuilt the slots, so the number of an earlier load is in none of them. The test
    // for 0 keeps such a number from matching a slot that waits for nothing.
    const auto slot = std::find_if(m_slots.begin(), m_slots.end(),
                                   [request](const Slot& s) { return request != 0 && s.load == request; });
    if (slot == m_slots.end())
        return; // a newer load was asked for
    slot->load = 0;
    if (result != 0 || !mode) {
        const QString why =
            unanswered ? tr("the controller did not answer in time") : tr("the controller refused the request");
        slot->status = slot->source.label.isEmpty() ? tr("The plans were not read: %1").arg(why)
                                                    : tr("The plans of %1 were not read: %2").arg(slot->source.label, why);
        // Status and page are settled before the box opens: a new load may replace m_slots while
        // it waits, and `slot` is not used after it.
        showStatus();
        // Which controller, and why.
        NXGUI::NxMessageBox::ShowInformation(
            nullptr, QString::fromLocal8Bit("提示"),
            tr("%1 (%2: %3)").arg(QString::fromLocal8Bit("获取预案失败"), nameOf(*slot), why), NXGUI::NxMessageBox::Yes);
        return;
    }
    slot->status.clear();
    // The count comes from the controller, so it is held between 0 and AMBIX_MAX_SCENES; -1, for
    // example, makes no tile.
    const int count = std::min<int>(std::max<int>(mode->Count, 0), AMBIX_MAX_SCENES);
    for (int i = 0; i < count; ++i) {
        const tagAmbixSceneItem& scene = mode->Scenes[i];
        if (scene.Name[0] == '\0' || scene.ID[0] == '\0')
            continue;
        // The tile copies the scene, so it can outlive the answer's record, which belongs to the
        // call.
        auto* tile = new QProgramWidget(scene, slot->device, this);
        tile->setTaskPool(m_pCalls->pool());
        tile->setControllerLabel(slot->source.label);
        tile->setControllerName(nameOf(*slot));
        connect(tile, &QProgramWidget::sgnDelPlan, this, &QProManagerWidget::sltDelPlan);
        connect(tile, &QProgramWidget::sgnPlanModified, this, &QProManagerWidget::onPlanModified);
        tile->show();
        slot->tiles.push_back(tile);
    }
    // The tiles keep the device list's order, whichever controller answers first.
    m_vecRows.clear();
    // If B answers first with two tiles and A, listed before it, then with three, the order goes
    // from B1 B2 to A1 A2 A3 B1 B2.
    for (const Slot& each : m_slots)
        m_vecRows.insert(m_vecRows.end(), each.tiles.begin(), each.tiles.end());
    showStatus();
}

QString QProManagerWidget::nameOf(const Slot& slot)
{
    if (!slot.source.name.isEmpty())
        return slot.source.name;
    if (!slot.source.label.isEmpty())
        return slot.source.label;
    // By its device-list record: its name, else its address.
    const QString name = slot.device ? QString::fromLocal8Bit(slot.device->GetName()) : QString();
    return !name.isEmpty() || !slot.device ? name : QString::fromLocal8Bit(slot.device->GetIP());
}

long QProManagerWidget::controllerOf(const QProgramWidget* tile) const
{
    for (const Slot& slot : m_slots)
        if (std::find(slot.tiles.begin(), slot.tiles.end(), tile) != slot.tiles.end())
            return slot.source.controller;
    return 0;
}

void QProManagerWidget::layoutRows()
{
    LayOutTiles(this, m_vecRows);
    // What the page says goes below the tiles.
    int top = 10;
    // A tile at y 10 and 72 high has its bottom at 81, so the label goes to 91; with no tiles it
    // stays at 10.
    for (const QProgramWidget* tile : m_vecRows)
        top = std::max(top, tile->geometry().bottom() + 10);
    m_pStatus->move(10, top);
    if (m_pStatus->isVisible() && !m_vecRows.empty())
        setFixedHeight(std::max(height(), m_pStatus->geometry().bottom() + 10));
}

void QProManagerWidget::sltDelPlan(QProgramWidget* pWgt)
{
    const auto it = std::find(m_vecRows.begin(), m_vecRows.end(), pWgt);
    if (it != m_vecRows.end()) {
        const tagAmbixSceneItem& plan = pWgt->sceneItem();
        // Emitted before the tile leaves its slot, because controllerOf finds the handle through
        // the slot and would return 0 afterwards.
        emit sgnDelProgram(FieldText(plan.ID, sizeof plan.ID, false), controllerOf(pWgt));
        // The tile's own signal is still running: it goes once that returns.
        pWgt->hide();
        pWgt->deleteLater();
        m_vecRows.erase(it);
        for (Slot& slot : m_slots)
            slot.tiles.erase(std::remove(slot.tiles.begin(), slot.tiles.end(), pWgt), slot.tiles.end());
        // Checked after the erasing: this tile may have been the last with a renaming out, and
        // sending() looks at m_vecRows.
        endSendingIfDone();
    }
    layoutRows();
}

void QProManagerWidget::sltUpdateKvmPlan()
{
    // Sent off the GUI thread, one call a tile; sgnPlansSent once all are answered.
    for (QProgramWidget* tile : m_vecRows) {
        // Only a renamed plan is sent: the page holds what "Get" could carry,
        // a cut name and five steps a type, and would rewrite the plan with it.
        if (tile->isRenamed() && !tile->modifying()) {
            tile->modifyPlan();
            m_bSending = true;
        }
    }
    // When no renaming was started, now or earlier, m_bSending is false and sgnPlansSent does not
    // come; a caller that waits for it has to ask sending() first.
    endSendingIfDone();
}

bool QProManagerWidget::sending() const
{
    return std::any_of(m_vecRows.begin(), m_vecRows.end(), [](const QProgramWidget* tile) { return tile->modifying(); });
}

void QProManagerWidget::onPlanModified(QProgramWidget* tile, bool sent, const QString& name)
{
    if (sent) {
        const tagAmbixSceneItem& plan = tile->sceneItem();
        emit sgnUpdateProgram(FieldText(plan.ID, sizeof plan.ID, false), name, controllerOf(tile));
    }
    endSendingIfDone();
}

void QProManagerWidget::endSendingIfDone()
{
    if (m_bSending && !sending()) {
        // Cleared before the signal, so a receiver that leads back here does not set it off twice.
        m_bSending = false;
        emit sgnPlansSent();
    }
}
