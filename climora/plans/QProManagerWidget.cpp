#include "QProManagerWidget.h"

#include "QProgramWidget.h"
#include "SceneRecords.h"
#include "config/TileGrid.h"

#include <formkit/dialogs/NxMessageBox.h>

#include <algorithm>

QProManagerWidget::QProManagerWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName("QProManagerWidget");
    resize(400, 300);
}

QProManagerWidget::~QProManagerWidget()
{
    clearRows();
}

void QProManagerWidget::clearRows()
{
    for (QProgramWidget* tile : m_vecRows)
        delete tile;
    m_vecRows.clear();
}

void QProManagerWidget::loadPlans(SDKDeviceMgrSvr* pDeviceMgrSvr, long deviceId)
{
    clearRows();
    m_pDeviceMgrSvr = pDeviceMgrSvr;
    m_pDevice = pDeviceMgrSvr ? pDeviceMgrSvr->FindDevice(deviceId).lock() : nullptr;
    if (!m_pDevice) {
        NXGUI::NxMessageBox::ShowInformation(nullptr, tr("Prompt"), tr("device is offline"), NXGUI::NxMessageBox::Yes);
        return;
    }
    std::unique_ptr<tagAmbixSceneMode> mode = NewSceneMode("Get");
    if (m_pDevice->ManagerSceneMode(mode.get()) != 0) {
        NXGUI::NxMessageBox::ShowInformation(nullptr, QString::fromLocal8Bit("提示"),
                                             QString::fromLocal8Bit("获取预案失败"), NXGUI::NxMessageBox::Yes);
        return;
    }
    const int count = std::min<int>(std::max<int>(mode->Count, 0), AMBIX_MAX_SCENES);
    for (int i = 0; i < count; ++i) {
        const tagAmbixSceneItem& scene = mode->Scenes[i];
        if (scene.Name[0] == '\0' || scene.ID[0] == '\0')
            continue;
        auto* tile = new QProgramWidget(scene, m_pDevice, this);
        connect(tile, &QProgramWidget::sgnDelPlan, this, &QProManagerWidget::sltDelPlan);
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
    }
    layoutRows();
}

void QProManagerWidget::sltUpdateKvmPlan()
{
    for (QProgramWidget* tile : m_vecRows) {
        // Only a renamed plan is sent: the page holds what "Get" could carry,
        // a cut name and five steps a type, and would rewrite the plan with it.
        if (!tile->isRenamed())
            continue;
        QString name;
        if (tile->modifyPlan(name)) {
            const tagAmbixSceneItem& plan = tile->sceneItem();
            emit sgnUpdateProgram(FieldText(plan.ID, sizeof plan.ID, false), name);
        }
    }
}
