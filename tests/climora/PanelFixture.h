#pragma once

// The page's parts compiled into the test, the module object made on the
// test's bus, the page opened as the main window opens it, with a layout
// imported at the start and bindings written to the binding file as an
// earlier run left them.

#include "ClimoraFixture.h"

#include "page/QAmbixMainWidget.h"
#include "page/QAmbixOperator.h"
#include "page/QClimora.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QPlanWidget;

struct Binding {
    QString id;
    QString name;
    QString type;
    QString bind;
};

// What a command or plan run that got no answer is told.
inline const QString kNoAnswerText =
    QCoreApplication::translate("QAmbixMainWidget", "the controller did not answer; the state is unknown");

// The question before the plan `plan` of `controller` (as the page names
// it) is deleted on the plan page.
QString DeleteQuestion(const QString& plan, const QString& controller);
// The box of a plan read of `controller` that was refused, or (`answered`
// false) not answered in time.
QString PlansNotReadText(const QString& controller, bool answered = true);

class PanelFixture : public ClimoraFixture {
protected:
    bool LoadClimora() override { return false; }
    void SetUp() override;
    void TearDown() override;

    // The page as the main window asks for it; a second call is a restart.
    void OpenPage();
    // Imports a layout at the start (the stored path), as a restart does.
    void StartWithLayout(const std::vector<std::string>& components);
    void WriteBindings(const std::vector<Binding>& bindings);
    std::vector<Binding> ReadBindings() const;
    // "ID/name/type/bBind" of each binding, in order.
    static std::vector<std::string> BindingTexts(const std::vector<Binding>& bindings);
    QByteArray BindingBytes() const;

    // Opens the configuration dialog, picks for row i (rows in reading order)
    // the device of text choices[i] ("" leaves the proposal), runs `beforeConfirm`
    // (if any) and confirms.
    void ConfirmRows(const QStringList& choices, const std::function<void()>& beforeConfirm = nullptr);
    // Clicks "新建预案", runs `action` on the new-plan dialog and returns once it is gone.
    void RunPlanDialog(const std::function<void(QPlanWidget*)>& action);
    // Returns once the panel has handed on to its controls every notification
    // the controller (m_controller when null) sent before: a lamp nobody is
    // bound to follows them on the same connection, and this waits for the
    // panel to hand that one on.
    void Barrier(AmbixSim::FakeController* controller = nullptr);
    // True while a control shows that it waits for its device's state (the
    // reads a controller's device list starts).
    bool AControlWaits() const;

    // Keeps the workers of the bus's pool, all but `free` of them, busy until
    // ReleasePool (at most 20 s): calls scheduled meanwhile wait in its queue,
    // or run one after another on the free ones. Any thread; returns at once.
    void HoldPool(std::size_t free = 0);
    void ReleasePool();
    // Workers HoldPool has taken so far.
    std::size_t HeldWorkers() const { return m_poolHeld ? m_poolHeld->load() : 0; }

    QAmbixOperator* Operator() const { return m_pagePtr->controlPanel(); }
    // Clicks a check box on its indicator (the only part that toggles it).
    void ClickCheck(QCheckBox* box);
    // Where that indicator's centre is, in the box's coordinates.
    static QPoint CheckIndicator(QCheckBox* box);
    // What the operator sees of a lamp or dimmer control, from its widgets:
    // "title, bound|unbound, online|offline, exists|absent, on|off" (a
    // dimmer adds its level).
    static std::string ControlLook(QControlComWidget* control);
    // What the operator is told of controls whose controller's record went
    // from the device list: each device's name, bound at 127.0.0.1:`port`
    // (in a box, the first three named and the others counted; in the log
    // with `inBox` false, every one).
    static QString LostControllerText(const QStringList& names, int port, bool inBox = true);
    // How the page names m_controller, which has no name in the device list.
    QString ControllerAddress() const { return "127.0.0.1:" + QString::number(m_controller->Port()); }
    // A control's title when its controller's record went.
    static std::string NoControllerTitle(const char* name);

    std::unique_ptr<QClimora> m_climora;
    QPointer<QAmbixMainWidget> m_pagePtr;
    int m_sentBarriers = 0;
    std::shared_ptr<std::atomic<bool>> m_poolReleased;
    std::shared_ptr<std::atomic<std::size_t>> m_poolHeld;
};
