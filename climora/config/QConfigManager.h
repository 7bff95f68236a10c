#pragma once

// The configuration dialog ("管理"): the component page, where each component
// of the layout is bound to a controller device, and the plan page, where the
// controller's scene-mode plans are renamed and deleted. Made by the page for
// one modal run.

#include "plans/QProManagerWidget.h"
#include "store/AmbixRecords.h"

#include <formkit/dialogs/NxCustomDialog.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QList>
#include <QStringList>

#include <vector>

class QComManagerWidget;
class QProManagerWidget;
class QGridLayout;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QStackedWidget;

namespace Ui {

struct QConfigManager {
    QWidget* wgtTool;
    QGridLayout* gridLayout_5;
    QPushButton* btnComponent;
    QPushButton* btnProgram;
    QWidget* wgtPreview;
    QGridLayout* gridLayout_3;
    QStackedWidget* stackedWidget;
    QWidget* pageComponent;
    QGridLayout* gridLayout_2;
    QScrollArea* scrollAreaCom;
    QComManagerWidget* wgtComponent;
    QWidget* pageProgram;
    QGridLayout* gridLayout_4;
    QScrollArea* scrollAreaPro;
    QProManagerWidget* wgtProgram;
    QWidget* widget;
    QPushButton* btnConform;
    QPushButton* btnCancel;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

} // namespace Ui

class QConfigManager : public NXGUI::NxCustomDialog {
    Q_OBJECT
public:
    explicit QConfigManager(QWidget* parent = nullptr);
    ~QConfigManager() override;

    // `controllers`: the device list's controllers (address and port).
    void SetData(SDKDeviceMgrSvr* pDeviceMgrSvr, QList<ComponentConfig>* pComponents,
                 std::vector<AmbixDeviceList> deviceLists, long lAmbixDeviceId, bool bDeviceOnline, bool bDeviceExist,
                 std::vector<AmbixDeviceInfo> controllers = {});

    QComManagerWidget* componentPage() const { return ui.wgtComponent; }
    // The plan page shows the plans of these controllers (device-list
    // order) and says that those of `away` show once they are back.
    void SetPlanSources(std::vector<QProManagerWidget::Source> sources, QStringList away);
    QWidget* planPage() const { return ui.pageProgram; }
    QProManagerWidget* planManager() const { return ui.wgtProgram; }

signals:
    void sgnUpdateKvmDevice();
    void sgnUpdateKvmPlan();

public slots:
    void sltOpenComponent();
    void sltOpenProgram();
    void sltConfirm();
    void sltCancel();

private:
    void InitComponentPage();
    // The box of the first check that fails (no controller, controller
    // offline); true when both pass.
    bool CheckController();
    // The component page needs a controller on the page, any of them; else
    // CheckController's box.
    bool CheckComponentPage();
    // Shows page 0 (components) or 1 (plans) with its button checked.
    void ShowPage(int index);

    Ui::QConfigManager ui;
    QList<ComponentConfig>* m_pComponents = nullptr;
    std::vector<AmbixDeviceList> m_vecAmbixDeviceList;
    std::vector<AmbixDeviceInfo> m_vecControllers;
    std::vector<QProManagerWidget::Source> m_vecPlanSources;
    QStringList m_listPlansAway;
    SDKDeviceMgrSvr* m_pDeviceMgrSvr = nullptr;
    long m_lAmbixDeviceId = 0;
    bool m_bDeviceExist = false;
    bool m_bDeviceOnline = false;
};
