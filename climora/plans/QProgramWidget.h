#pragma once

// One tile of the plan page: a controller's plan with its name, a button that
// turns the rename look on and off, and one that deletes the plan on the
// controller after a question.

#include <climolink/AmbixApi.h>
#include <services/devicemgr/IDevice.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class SceneCalls;
struct SceneCall;
class ShadowEffect;
namespace Foundation {
class TaskPool;
}

namespace Ui {

struct QProgramWidget {
    QPushButton* btnUpdate;
    QPushButton* btnDelete;
    QPushButton* btnConfirm;
    QLabel* labelPlanPic;
    QLabel* labController; // the plan's controller, where several are on the page
    QLineEdit* letName;

    void setupUi(QWidget* tile);
    void retranslateUi(QWidget* tile);
};

} // namespace Ui

class QProgramWidget : public QWidget {
    Q_OBJECT
public:
    QProgramWidget(const tagAmbixSceneItem& plan, std::weak_ptr<DeviceMgr::IDevice> device, QWidget* parent = nullptr);
    ~QProgramWidget() override;
    // Where the tile's calls to the controller run (the bus's worker pool).
    void setTaskPool(Foundation::TaskPool* pool);
    // How the page names the plan's controller (empty: the only one, not shown).
    void setControllerLabel(const QString& label);
    // How the tile's questions name the plan's controller.
    void setControllerName(const QString& name) { m_strControllerName = name; }

    // True when the operator gave the plan a name other than the one read
    // (only such a plan is sent again: what was read may be cut).
    bool isRenamed() const;
    // Sends the plan with its current name, off the GUI thread; the answer
    // comes as sgnPlanModified.
    void modifyPlan();
    // The plan's renaming waits for the controller's answer.
    bool modifying() const { return m_nModify != 0; }
    const tagAmbixSceneItem& sceneItem() const { return m_stPlan; }
    // The plan's current name ("" while a name read too long for the page has
    // not been replaced).
    const QString& planName() const { return m_strPlanName; }

    // Says that a plan change got no answer in time and the controller's
    // plans, read again, show it done.
    static void TellPlansShowItDone(QWidget* parent);

signals:
    void sgnDelPlan(QProgramWidget* pWgt);
    // The controller answered modifyPlan: `sent` when it took `name`.
    void sgnPlanModified(QProgramWidget* pWgt, bool sent, QString name);

public slots:
    void sltDelPlan();
    void sltUpdatePlan();
    void on_letName_textChanged(QString text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void initializationUi();
    // The name shown: the accepted one, else the one read.
    QString shownName() const;
    // Puts the name, elided to the box, into the box without taking it as typed.
    void showElided();
    // GUI thread: the end of the deletion, the renaming, or the read of the
    // plans made after one of them got no answer in time.
    void onCallEnded(const SceneCall& call);
    // The deletion or renaming got no answer in time: the controller's plans
    // are read (the call `request` then stands for the read) to tell whether
    // it was done. False when they cannot be read.
    bool readPlansAgain(unsigned& request);
    // Tells the operator the outcome of a deletion or renaming: a failure in
    // a box with `failureText` (null: the controller did not answer, which
    // is no refusal); a success found by reading the plans again in a box
    // saying the answer came too late.
    void tellOutcome(bool readAgain, bool done, const char* failureText);

    Ui::QProgramWidget ui;
    tagAmbixSceneItem m_stPlan;
    std::shared_ptr<DeviceMgr::IDevice> m_pDevice;
    bool m_bEditing = false;
    QPointer<ShadowEffect> m_pShadow; // lives beside the tile, on the page
    QString m_strPlanName;
    QString m_strReadName;                // the name as "Get" gave it
    std::unique_ptr<SceneCalls> m_pCalls; // the deletion and the renaming, off the GUI thread
    unsigned m_nDelete = 0;               // the calls out (0: none)
    unsigned m_nModify = 0;
    bool m_bDeleteReadAgain = false; // m_nDelete / m_nModify is the read of the plans
    bool m_bModifyReadAgain = false;
    QString m_strSentName; // the name the renaming sent
    QString m_strControllerName;
};
