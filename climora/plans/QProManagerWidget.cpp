#include "QProManagerWidget.h"

#include "QProgramWidget.h"
#include "SceneCalls.h"
#include "SceneRecords.h"
#include "config/TileGrid.h"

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

void QProManagerWidget::showStatus(const QString& text)
{
    m_pStatus->setText(text);
    m_pStatus->setVisible(!text.isEmpty());
    m_pStatus->adjustSize();
    m_pStatus->move(10, 10);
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
    endSendingIfDone();
}

void QProManagerWidget::loadPlans(SDKDeviceMgrSvr* pDeviceMgrSvr, long deviceId)
{
    clearRows();
    showStatus(QString());
    m_nLoad = 0;
    m_pDeviceMgrSvr = pDeviceMgrSvr;
    m_pDevice = pDeviceMgrSvr ? pDeviceMgrSvr->FindDevice(deviceId).lock() : nullptr;
    if (!m_pDevice) {
        NXGUI::NxMessageBox::ShowInformation(nullptr, tr("Prompt"), tr("device is offline"), NXGUI::NxMessageBox::Yes);
        return;
    }
    // Read off the GUI thread: a silent controller would hold it for its answer time.
    m_nLoad = m_pCalls->manage(m_pDevice, NewSceneMode("Get"));
    showStatus(tr("Reading the controller's plans..."));
}

void QProManagerWidget::onPlansRead(unsigned request, const tagAmbixSceneMode* mode, int result, bool unanswered)
{
    if (request == 0 || request != m_nLoad)
        return; // a newer load was asked for
    m_nLoad = 0;
    if (result != 0 || !mode) {
        showStatus(tr("The plans were not read: %1")
                       .arg(unanswered ? tr("the controller did not answer in time")
                                       : tr("the controller refused the request")));
        NXGUI::NxMessageBox::ShowInformation(nullptr, QString::fromLocal8Bit("提示"),
                                             QString::fromLocal8Bit("获取预案失败"), NXGUI::NxMessageBox::Yes);
        return;
    }
    showStatus(QString());
    const int count = std::min<int>(std::max<int>(mode->Count, 0), AMBIX_MAX_SCENES);
    for (int i = 0; i < count; ++i) {
        const tagAmbixSceneItem& scene = mode->Scenes[i];
        if (scene.Name[0] == '\0' || scene.ID[0] == '\0')
            continue;
        auto* tile = new QProgramWidget(scene, m_pDevice, this);
        tile->setTaskPool(m_pCalls->pool());
        connect(tile, &QProgramWidget::sgnDelPlan, this, &QProManagerWidget::sltDelPlan);
        connect(tile, &QProgramWidget::sgnPlanModified, this, &QProManagerWidget::onPlanModified);
        tile->show();
        m_vecRows.push_back(tile);
    }
    layoutRows();
}

void QProManagerWidget::layoutRows()
{
    LayOutTiles(this, m_vecRows);
}

void QProManagerWidget::sltDelPlan(QProgramWidget* pWgt)
{
    const auto it = std::find(m_vecRows.begin(), m_vecRows.end(), pWgt);
    if (it != m_vecRows.end()) {
        const tagAmbixSceneItem& plan = pWgt->sceneItem();
        emit sgnDelProgram(FieldText(plan.ID, sizeof plan.ID, false));
        // The tile's own signal is still running: it goes once that returns.
        pWgt->hide();
        pWgt->deleteLater();
        m_vecRows.erase(it);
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
        emit sgnUpdateProgram(FieldText(plan.ID, sizeof plan.ID, false), name);
    }
    endSendingIfDone();
}

void QProManagerWidget::endSendingIfDone()
{
    if (m_bSending && !sending()) {
        m_bSending = false;
        emit sgnPlansSent();
    }
}
