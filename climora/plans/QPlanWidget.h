#pragma once

// The new-plan dialog ("新建预案"): a name and the room's components; the
// ticked ones become the plan's steps, each in the state its device is found
// in now and with its own delay, and the plan is created on the controller.

#include "SceneCalls.h"
#include "store/AmbixRecords.h"

#include <formkit/dialogs/NxCustomDialog.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QComManagerWidgetPlan;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace Ui {

struct QPlanWidget {
    QWidget* widget;
    QLabel* label;
    QLineEdit* letPlanName;
    QWidget* widget_2;
    QPushButton* btnConform;
    QPushButton* btnCancel;
    QWidget* wgtNewPlan;
    QGridLayout* gridLayout;
    QScrollArea* scrollAreaNewPlan;
    QComManagerWidgetPlan* wgtComManager;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

} // namespace Ui

class QPlanWidget : public NXGUI::NxCustomDialog {
    Q_OBJECT
public:
    explicit QPlanWidget(QWidget* parent = nullptr);
    ~QPlanWidget() override;

    // The layout's components and the panel's binding records, in the panel's order.
    void setComponents(const QList<ComponentConfig>& components, const std::vector<AmbixDeviceInfo*>& bindings,
                       bool bDeviceOnline, bool bDeviceExist);

    QComManagerWidgetPlan* componentList() const { return ui.wgtComManager; }
    // Where the confirmation's calls to the controllers run (the bus's worker pool).
    void setTaskPool(Foundation::TaskPool* pool);
    // Login handle of the controller the last confirmation sent its plan to (0: none).
    long createdOn() const { return m_lCreatedOn; }
    // A confirmation's calls are out: closed meanwhile, the dialog is kept
    // (hidden) until their end, which sgnCreateEnded tells.
    bool createOut() const { return m_nCreate != 0; }

signals:
    void sgnNewPlan(QString strPlanName, QString strModeID);
    void sgnCreateEnded();

public slots:
    void sltDeviceMgrSvr(SDKDeviceMgrSvr* pSvr);
    void sltConfirm();
    void sltCancel();
    void on_letPlanName_textChanged(QString text);

private:
    // GUI thread: the end of the confirmation's reads and "New", or of the
    // read of the plans made after "New" got no answer in time.
    void onCreated(const SceneCalls::Call& call);
    // "New" got no answer in time: the controller's plans are read (m_nCreate
    // then stands for the read) to find whether it made the plan. False when
    // they cannot be read.
    bool readPlansAgain();
    // Among the plans read, the ID of the one the confirmation made: named as
    // sent and not yet on the page, the last such; empty when there is none.
    QString madePlan(const tagAmbixSceneMode& plans) const;

    Ui::QPlanWidget ui;
    SDKDeviceMgrSvr* m_pDeviceMgrSvr = nullptr;
    QString m_strPlanName;
    bool m_bDeviceExist = false;
    bool m_bDeviceOnline = false;
    std::unique_ptr<SceneCalls> m_pCalls;
    unsigned m_nCreate = 0; // the confirmation out (0: none)
    bool m_bReadAgain = false; // m_nCreate is the read of the plans
    QString m_strSentName;  // the name it sent
    long m_lCreatedOn = 0;  // the controller it went to
};
