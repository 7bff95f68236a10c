// The operator in front of the kit's message boxes, in tests of pages. Every
// box a page asks is shown for real; the script presses on it what a person
// would press (its first or second button, the close button of its title bar,
// or Escape), so the page gets what that press really returns from that box.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QStringList>

#include <functional>

namespace NXGUI {
class NxMessageBox;
}

namespace TestSupport {

// A box as the operator saw it.
struct SeenMessageBox {
    QString title;
    QString text;
    // The buttons of its row, left to right: their texts and object names.
    QStringList buttonTexts;
    QStringList buttonNames;
    // The kit's icon it shows (NXGUI::NxMessageBox::IconType), -1 for none of them.
    int icon = -1;
};

// Installs itself for its lifetime; scripts nest, the innermost one answers.
// A scripted press that names something the box does not show fails the test
// (with the box's title and its buttons) and closes the box without a button;
// so does a press no box took by the time the script ends.
class MessageBoxScript : public QObject {
    Q_OBJECT
public:
    // What the operator presses.
    enum Button {
        First,      // the first button of the row (OK, Yes, or the caller's first text)
        Second,     // the second button of the row (Cancel, No, or the caller's second text)
        TitleClose, // the close button of the title bar
        Escape      // the Escape key; a box that stays open takes the next press
    };

    MessageBoxScript();
    ~MessageBoxScript() override;
    MessageBoxScript(const MessageBoxScript&) = delete;
    MessageBoxScript& operator=(const MessageBoxScript&) = delete;

    // The next box gets this press (first in, first out).
    void Press(Button button);
    // What a box gets when nothing is queued: the close of its title bar unless set.
    void PressByDefault(Button button);
    // Runs while each box shows, before it is pressed (the page's other work
    // goes on meanwhile: a device may drop, the box's parent may go).
    void WhileShown(std::function<void(const SeenMessageBox&)> action);

    // Every box seen, in order.
    const QList<SeenMessageBox>& Boxes() const { return m_boxes; }
    QStringList Texts() const;
    // Presses queued that no box has taken yet.
    int PendingPresses() const { return m_presses.size(); }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answer(NXGUI::NxMessageBox* box, int pressesSoFar);
    bool press(NXGUI::NxMessageBox* box, Button button, const SeenMessageBox& seen);

    QQueue<Button> m_presses;
    Button m_default = TitleClose;
    std::function<void(const SeenMessageBox&)> m_whileShown;
    QList<SeenMessageBox> m_boxes;
};

// A box telling what went well: the information icon and one OK button.
bool IsSuccessBox(const SeenMessageBox& box);

// How a press is named in a failure: "first button", "Escape", ...
const char* PressName(MessageBoxScript::Button button);

} // namespace TestSupport
