#include "MessageBoxScript.h"

#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/inputs/NxPushButton.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace TestSupport {

namespace {

// Scripts alive, outermost first; the last one answers. GUI thread only.
QList<MessageBoxScript*>& scripts()
{
    static QList<MessageBoxScript*> list;
    return list;
}

// A box whose presses keep it open (Escape, again and again) ends after this many.
const int kMaxPressesPerBox = 8;

QList<QAbstractButton*> rowButtons(NXGUI::NxMessageBox* box)
{
    QList<QAbstractButton*> row;
    // Created in row order; the title bar's buttons are not push buttons of the kit.
    for (NXGUI::NxPushButton* button : box->GetCentralWidget()->findChildren<NXGUI::NxPushButton*>())
        if (button->isVisibleTo(box))
            row.append(button);
    return row;
}

// Which of the kit's icons the box shows, by its picture.
int iconOf(NXGUI::NxMessageBox* box)
{
    const QPixmap shown = box->iconLabel()->pixmap(Qt::ReturnByValue);
    if (shown.isNull())
        return -1;
    const QImage image = shown.toImage();
    for (int type : {NXGUI::NxMessageBox::Warning, NXGUI::NxMessageBox::Prompt, NXGUI::NxMessageBox::Error,
                     NXGUI::NxMessageBox::Question, NXGUI::NxMessageBox::Success}) {
        const QPixmap picture(NXGUI::NxMessageBox::IconPath(type));
        if (!picture.isNull() && picture.toImage() == image)
            return type;
    }
    return -1;
}

SeenMessageBox seenOf(NXGUI::NxMessageBox* box)
{
    SeenMessageBox seen;
    seen.title = box->GetTitle();
    seen.text = box->textLabel()->text();
    seen.icon = iconOf(box);
    for (QAbstractButton* button : rowButtons(box)) {
        seen.buttonTexts.append(button->text());
        seen.buttonNames.append(button->objectName());
    }
    return seen;
}

bool ended(const QPointer<NXGUI::NxMessageBox>& box)
{
    return !box || !box->isVisible() || box->isClosing();
}

std::string describe(const SeenMessageBox& seen)
{
    const QString buttons =
        seen.buttonTexts.isEmpty() ? QStringLiteral("no button") : "[" + seen.buttonTexts.join(", ") + "]";
    return QStringLiteral("message box \"%1\" (\"%2\") with %3").arg(seen.title, seen.text, buttons).toStdString();
}

// Told to the test and, for the screen probes that run without one, to the log.
void fail(const std::string& message)
{
    qWarning("%s", message.c_str());
    ADD_FAILURE() << message;
}

} // namespace

bool IsSuccessBox(const SeenMessageBox& box)
{
    return box.icon == NXGUI::NxMessageBox::Prompt && box.buttonTexts == QStringList{NXGUI::NxMessageBox::tr("OK")};
}

const char* PressName(MessageBoxScript::Button button)
{
    switch (button) {
    case MessageBoxScript::First:
        return "first button";
    case MessageBoxScript::Second:
        return "second button";
    case MessageBoxScript::TitleClose:
        return "title bar's close button";
    case MessageBoxScript::Escape:
        return "Escape";
    }
    return "?";
}

MessageBoxScript::MessageBoxScript()
{
    scripts().append(this);
    QCoreApplication::instance()->installEventFilter(this);
}

MessageBoxScript::~MessageBoxScript()
{
    scripts().removeAll(this);
    if (!m_presses.isEmpty()) {
        QStringList names;
        for (Button button : m_presses)
            names.append(QString::fromLatin1(PressName(button)));
        fail(QStringLiteral("%1 scripted press(es) no message box took: %2")
                 .arg(m_presses.size())
                 .arg(names.join(", "))
                 .toStdString());
    }
}

void MessageBoxScript::Press(Button button)
{
    m_presses.enqueue(button);
}

void MessageBoxScript::PressByDefault(Button button)
{
    m_default = button;
}

void MessageBoxScript::WhileShown(std::function<void(const SeenMessageBox&)> action)
{
    m_whileShown = std::move(action);
}

QStringList MessageBoxScript::Texts() const
{
    QStringList texts;
    for (const SeenMessageBox& box : m_boxes)
        texts.append(box.text);
    return texts;
}

bool MessageBoxScript::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || event->spontaneous() || scripts().isEmpty() || scripts().last() != this)
        return false;
    auto* box = qobject_cast<NXGUI::NxMessageBox*>(watched);
    if (!box)
        return false;
    m_boxes.append(seenOf(box));
    // Left alone by the modal driver's actions, which wait for another dialog.
    box->setProperty("answeredByScript", true);
    // Pressed from inside the box's own loop, once it runs; a box that dies first is left alone.
    QPointer<MessageBoxScript> self(this);
    QTimer::singleShot(0, box, [self, box] {
        if (self)
            self->answer(box, 0);
    });
    return false;
}

void MessageBoxScript::answer(NXGUI::NxMessageBox* box, int pressesSoFar)
{
    QPointer<NXGUI::NxMessageBox> alive(box);
    if (ended(alive))
        return;
    const SeenMessageBox seen = seenOf(box);
    if (m_whileShown && pressesSoFar == 0) {
        m_whileShown(seen);
        if (ended(alive))
            return;
    }
    const Button button = m_presses.isEmpty() ? m_default : m_presses.dequeue();
    // Its closing animation shows nothing a test reads and would cost a fifth of a second a box.
    box->SetCloseAnimaEnable(false);
    if (!press(box, button, seen)) {
        box->reject();
        return;
    }
    if (ended(alive))
        return;
    if (button != Escape) {
        fail(describe(seen) + ": pressing its " + PressName(button) + " left it open");
        box->reject();
        return;
    }
    if (pressesSoFar + 1 >= kMaxPressesPerBox) {
        fail(describe(seen) + ": still open after " + std::to_string(kMaxPressesPerBox) + " presses");
        box->reject();
        return;
    }
    // Escape left the box open, as the operator sees it: the next press goes to it.
    QPointer<MessageBoxScript> self(this);
    QTimer::singleShot(0, box, [self, box, pressesSoFar] {
        if (self)
            self->answer(box, pressesSoFar + 1);
    });
}

bool MessageBoxScript::press(NXGUI::NxMessageBox* box, Button button, const SeenMessageBox& seen)
{
    QAbstractButton* target = nullptr;
    switch (button) {
    case First:
    case Second: {
        const QList<QAbstractButton*> row = rowButtons(box);
        const int index = button == First ? 0 : 1;
        if (index < row.size())
            target = row[index];
        break;
    }
    case TitleClose: {
        auto* close = box->findChild<QAbstractButton*>(QStringLiteral("pCloseBtn"));
        if (close && close->isVisibleTo(box))
            target = close;
        break;
    }
    case Escape: {
        QWidget* focus = box->focusWidget();
        QTest::keyClick(focus ? focus : box, Qt::Key_Escape);
        return true;
    }
    }
    if (!target) {
        fail(describe(seen) + " has no " + PressName(button));
        return false;
    }
    if (!target->isEnabled()) {
        fail(describe(seen) + ": its " + PressName(button) + " is disabled");
        return false;
    }
    QTest::mouseClick(target, Qt::LeftButton);
    return true;
}

} // namespace TestSupport
