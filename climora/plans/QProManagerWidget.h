#pragma once

// The plan page of the configuration dialog: the controller's plans as tiles,
// three to a line. A tile deletes its plan at once; confirming the dialog on
// this page sends the names the operator changed.

#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QProgramWidget;

class QProManagerWidget : public QWidget {
    Q_OBJECT
public:
    explicit QProManagerWidget(QWidget* parent = nullptr);
    ~QProManagerWidget() override;

    // Rebuilds the tiles from the plans of the controller with this login handle.
    void loadPlans(SDKDeviceMgrSvr* pDeviceMgrSvr, long deviceId);
    void layoutRows();
    void clearRows();

    const std::vector<QProgramWidget*>& tiles() const { return m_vecRows; }

signals:
    void sgnDelProgram(QString ID);
    void sgnUpdateProgram(QString ID, QString name);

public slots:
    void sltDelPlan(QProgramWidget* pWgt);
    void sltUpdateKvmPlan();

private:
    SDKDeviceMgrSvr* m_pDeviceMgrSvr = nullptr;
    std::vector<QProgramWidget*> m_vecRows;
    std::shared_ptr<DeviceMgr::IDevice> m_pDevice;
};
