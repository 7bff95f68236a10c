/*
 * Drives the room-equipment page as an operator would and turns what it shows into plain texts
 * that tests can compare. A test stores a layout and perhaps a binding file, opens the page, works
 * its dialogs and then reads the controls back. The layout and the bindings have to be on disk
 * before the page opens. Notices from a simulated controller arrive asynchronously, so Barrier
 * marks the point where the panel has handled those sent before it. The pool functions keep worker
 * threads busy, and TearDown frees them before it takes the page and module down.
 */
#include "PanelFixture.h"

#include "controls/QControlFrame.h"
#include "controls/QLightControl.h"
#include "gauges/QIconTitleButton.h"
#include "plans/QPlanWidget.h"

#include <ModalDriver.h>
#include <foundation/TaskPool.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

void PanelFixture::SetUp()
{
    ClimoraFixture::SetUp();
    // The module object as the module's creator makes it, on this bus.
    m_climora = std::make_unique<QClimora>(m_bus->GetContext());
}

void PanelFixture::TearDown()
{
    // Held pool tasks are let go first, since they would otherwise keep their threads until their
    // time limit. The page closes before the module object goes, and the base fixture, which SetUp
    // started first, ends last.
    ReleasePool();
    ClosePage();
    m_climora.reset();
    ClimoraFixture::TearDown();
}

void PanelFixture::OpenPage()
{
    // Deleting the old page first lets a test call this again to stand for a program restart: a
    // request made while a page exists builds no second one. Deleting null on the first call does
    // nothing.
    delete m_pagePtr.data();
    m_page.clear();
    m_pagePtr = qobject_cast<QAmbixMainWidget*>(RequestPage());
    ASSERT_TRUE(m_pagePtr);
}

void PanelFixture::StartWithLayout(const std::vector<std::string>& components)
{
    // The path is stored before the page opens so that the page finds the layout at its start.
    // Stack index 0 is the blank page, so index 1 shows that the layout was taken.
    StoreLayoutPath(WriteLayout("room.json", LayoutJson(components)));
    OpenPage();
    ASSERT_TRUE(WaitFor([&] { return Stack()->currentIndex() == 1; }));
}

void PanelFixture::WriteBindings(const std::vector<Binding>& bindings)
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\""));
    QDomElement root = doc.createElement("AmbixComponentBindInfo");
    doc.appendChild(root);
    // A binding belongs to a control by its place in the file, so an empty one is written too.
    // With {lamp, empty, lamp} the third element stays the third control's. No IP or port is
    // written, which is the older form of the file.
    for (const Binding& b : bindings) {
        QDomElement e = doc.createElement("Device");
        e.setAttribute("ID", b.id);
        e.setAttribute("name", b.name);
        e.setAttribute("type", b.type);
        e.setAttribute("bBind", b.bind);
        root.appendChild(e);
    }
    QFile file(BindingFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(doc.toByteArray(4));
}

std::vector<Binding> PanelFixture::ReadBindings() const
{
    std::vector<Binding> bindings;
    QFile file(BindingFilePath());
    QDomDocument doc;
    // A file that is missing or is not valid XML gives an empty list, just like a file without
    // entries. BindingBytes helps to tell these apart.
    if (!file.open(QIODevice::ReadOnly) || !doc.setContent(&file))
        return bindings;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        bindings.push_back({e.attribute("ID"), e.attribute("name"), e.attribute("type"), e.attribute("bBind")});
    return bindings;
}

std::vector<std::string> PanelFixture::BindingTexts(const std::vector<Binding>& bindings)
{
    std::vector<std::string> texts;
    // A bound lamp becomes "lamp-1/Ceiling lamp/CommLight/1" and an empty place "///0", so a
    // failed comparison prints readable text.
    for (const Binding& b : bindings)
        texts.push_back(QStringList({b.id, b.name, b.type, b.bind}).join("/").toStdString());
    return texts;
}

QByteArray PanelFixture::BindingBytes() const
{
    QFile file(BindingFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void PanelFixture::ConfirmRows(const QStringList& choices, const std::function<void()>& beforeConfirm)
{
    RunConfigDialog([&](QWidget* dialog) {
        QList<QComboBox*> boxes = dialog->findChildren<QComboBox*>("cbxDevice");
        // findChildren follows the object tree, not the screen. Sorting by window position, top to
        // bottom and then left to right, makes choices[0] the first row the operator sees: a box
        // at (300, 40) comes before one at (10, 80).
        std::sort(boxes.begin(), boxes.end(), [](QComboBox* a, QComboBox* b) {
            const QPoint pa = a->mapTo(a->window(), QPoint());
            const QPoint pb = b->mapTo(b->window(), QPoint());
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        // An empty choice keeps what the row already proposes, and choices beyond the last row are
        // ignored. A text that is not in the box makes findText return -1, which clears that row's
        // selection.
        for (int i = 0; i < choices.size() && i < boxes.size(); ++i)
            if (!choices[i].isEmpty())
                boxes[i]->setCurrentIndex(boxes[i]->findText(choices[i]));
        if (beforeConfirm)
            beforeConfirm();
        Click(dialog->findChild<QPushButton*>("btnConform"));
    });
}

void PanelFixture::RunPlanDialog(const std::function<void(QPlanWidget*)>& action)
{
    bool ran = false;
    // The driver is set before the click because the click returns only after the dialog has
    // closed; the action runs while it is open.
    ModalDriver::WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QPlanWidget*>(modal);
        ASSERT_NE(dialog, nullptr);
        ran = true;
        action(dialog);
        // A dialog the action left open would keep the click from returning. The reject is queued
        // so that it runs after the action has finished, and it is skipped when the dialog is
        // already closing.
        if (dialog->isVisible() && !dialog->isClosing())
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    Click(Button("btnNewPlan"));
    EXPECT_TRUE(ran) << "the new-plan dialog did not show";
    Pump();
}

bool PanelFixture::AControlWaits() const
{
    for (int i = 0; i < Operator()->controlCount(); ++i)
        if (auto* frame = dynamic_cast<QControlFrame*>(Operator()->control(i)); frame && frame->isStatusWaiting())
            return true;
    return false;
}

QPoint PanelFixture::CheckIndicator(QCheckBox* box)
{
    // The point comes from the widget's own style, so it lies on the indicator wherever the skin
    // draws it; the middle of a wide check box may lie outside the part that reacts.
    QStyleOptionButton option;
    option.initFrom(box);
    return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
}

void PanelFixture::ClickCheck(QCheckBox* box)
{
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, CheckIndicator(box));
}

QString PanelFixture::LostControllerText(const QStringList& names, int port, bool inBox)
{
    QStringList named;
    for (const QString& name : names)
        named.append(QCoreApplication::translate("QAmbixMainWidget", "%1 (controller at %2)")
                         .arg(name, "127.0.0.1:" + QString::number(port)));
    // A box names three and counts the others; the log names every one.
    QString list = named.join(", ");
    // Three names are still listed in full; five become the first three "and 2 more".
    if (inBox && named.size() > 3)
        list = QCoreApplication::translate("QAmbixMainWidget", "%1 and %2 more")
                   .arg(named.mid(0, 3).join(", "))
                   .arg(named.size() - 3);
    return QCoreApplication::translate("QAmbixMainWidget",
                                       "These controls lost their controller, whose record is no longer in the device "
                                       "list: %1. They keep their bindings; bind them again in the configuration "
                                       "dialog.")
        .arg(list);
}

std::string PanelFixture::NoControllerTitle(const char* name)
{
    return std::string(name) + "（" + QCoreApplication::translate("QAmbixOperator", "no controller").toStdString() +
           "）";
}

QString DeleteQuestion(const QString& plan, const QString& controller)
{
    // The three-argument arg fills all places in one pass, so a plan name that itself contains
    // "%2" stays as it is.
    return QCoreApplication::translate("QProgramWidget", "The plan \"%1\" of %2: %3?")
        .arg(plan, controller, QCoreApplication::translate("QProgramWidget", "Are you sure to delete this plan"));
}

QString PlansNotReadText(const QString& controller, bool answered)
{
    const char* why = answered ? "the controller refused the request" : "the controller did not answer in time";
    // The leading words are not passed through translate, so they stay Chinese in either language;
    // only the frame and the reason follow the translator.
    return QCoreApplication::translate("QProManagerWidget", "%1 (%2: %3)")
        .arg(QString::fromUtf8("获取预案失败"), controller, QCoreApplication::translate("QProManagerWidget", why));
}

std::string PanelFixture::ControlLook(QControlComWidget* control)
{
    // The result reads like "Desk dimmer（Hall A）, bound, online, exists, on 40". The named
    // children are used unchecked, so the control must have them all.
    auto* widget = dynamic_cast<QWidget*>(control);
    const auto* title = widget->findChild<QIconTitleButton*>("m_iconTextButton");
    std::string look = title->title().toStdString();
    look += widget->findChild<QWidget*>("m_wBinded")->isEnabled() ? ", bound" : ", unbound";
    look += title->isOnline() ? ", online" : ", offline";
    look += control->deviceExist() ? ", exists" : ", absent";
    const bool on = widget->findChild<QCheckBox*>("m_btnSwitch")->isChecked();
    const QString picture = widget->findChild<QLabel*>("m_labLight")->styleSheet();
    // A dimmer returns here with its brightness, before the picture check. For other controls the
    // switch must agree with the lit-lamp picture, and a mismatch shows up in the text instead of
    // on or off.
    if (auto* dimmer = dynamic_cast<QLightControl*>(control))
        return look + (on ? ", on " : ", off ") + std::to_string(dimmer->getLightBrightness());
    if (on != picture.contains("light_light_02.png"))
        return look + ", switch and picture differ";
    return look + (on ? ", on" : ", off");
}

void PanelFixture::Barrier(AmbixSim::FakeController* controller)
{
    if (!controller)
        controller = m_controller.get();
    ASSERT_TRUE(controller);
    // The running number keeps a late record of an earlier barrier from ending this wait.
    const std::string id = "barrier-" + std::to_string(++m_sentBarriers);
    // Shared: a lamp record queued before the disconnect may still arrive after it.
    auto seen = std::make_shared<bool>(false);
    QAmbixOperator* panel = Operator();
    // Queued after the panel's own slot of the same signal: once it runs,
    // the panel has handed the barrier, and all before it, to its controls.
    const QMetaObject::Connection connection = QObject::connect(
        panel, QOverload<ControlOrdinaryLamp>::of(&QAmbixOperator::sgnEventData), panel,
        [id, seen](ControlOrdinaryLamp record) {
            // The length bound keeps the comparison inside the record's fixed array. The
            // terminator is compared too, so "barrier-1" does not match "barrier-12".
            if (std::strncmp(record.DeviceID, id.c_str(), sizeof record.DeviceID) == 0)
                *seen = true;
        },
        Qt::QueuedConnection);
    // The barrier is sent as a CommLight device because the connection above listens to the lamp
    // overload of the signal.
    controller->Notify("<content><Device><DeviceID>" + id +
                         "</DeviceID><DeviceType>CommLight</DeviceType><Online>1</Online></Device></content>");
    EXPECT_TRUE(WaitFor([&] { return *seen; })) << id;
    QObject::disconnect(connection);
}

void PanelFixture::HoldPool(std::size_t free)
{
    // The tasks hold their own references to both values, so they can outlive the fixture. A
    // second call replaces the members, so call ReleasePool before holding the pool again.
    auto released = std::make_shared<std::atomic<bool>>(false);
    auto held = std::make_shared<std::atomic<std::size_t>>(0);
    m_poolReleased = released;
    m_poolHeld = held;
    Foundation::TaskPool* pool = m_bus->GetContext()->pTaskPool;
    // With 4 threads and free = 1, three tasks are scheduled and one thread stays usable; free at
    // or above the thread count holds none.
    for (std::size_t i = free; i < pool->ThreadCount(); ++i)
        pool->Schedule([released, held] {
            // The count rises only once a task runs. HoldPool does not wait for that, so a test
            // that needs the threads taken must watch m_poolHeld.
            ++*held;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!released->load() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
}

void PanelFixture::ReleasePool()
{
    // The flag is null if the pool was never held. Setting it does not wait for the tasks, which
    // look at it about every millisecond.
    if (m_poolReleased)
        *m_poolReleased = true;
}
