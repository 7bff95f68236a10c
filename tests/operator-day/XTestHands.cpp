/*
 * Feeds pointer and key events to an X server through XTEST, over an xcb connection of its own.
 * The constructor connects, finds the root window, checks for the extension and copies the key map
 * once, so later key presses look symbols up in that copy. Each pointer or key action queues fake
 * events and then makes a round trip, so it returns after the server has handled them. If a
 * constructor step fails, the object stays invalid with an error text, and its actions and queries
 * do nothing or answer no.
 */
#include "XTestHands.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr uint32_t kShiftL = 0xffe1;
constexpr uint32_t kControlL = 0xffe3;

// libxcb reads the authority file from the environment of the calling process;
// the test's own X variables stay as they were for everything else.
xcb_connection_t* ConnectWithAuthority(const QByteArray& display, const QByteArray& authority, int* screen)
{
    const QByteArray previous = qgetenv("XAUTHORITY");
    // Tells a variable that was unset from one set to an empty value, so that each is restored as
    // it was.
    const bool hadPrevious = qEnvironmentVariableIsSet("XAUTHORITY");
    if (!authority.isEmpty())
        qputenv("XAUTHORITY", authority);
    xcb_connection_t* connection = xcb_connect(display.constData(), screen);
    if (hadPrevious)
        qputenv("XAUTHORITY", previous);
    else
        qunsetenv("XAUTHORITY");
    return connection;
}

} // namespace

XTestHands::XTestHands(const QByteArray& display, const QByteArray& authority)
{
    int screenNumber = 0;
    m_connection = ConnectWithAuthority(display, authority, &screenNumber);
    // xcb_connect reports failure through the connection's error state, and even a failed
    // connection must be disconnected, which the destructor does.
    if (!m_connection || xcb_connection_has_error(m_connection)) {
        m_error = QString("cannot connect to the X server %1").arg(QString::fromLatin1(display));
        return;
    }
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    // Ends early with rem at 0 when the display names a screen beyond the server's last one.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        m_error = "the X server has no such screen";
        return;
    }
    m_root = screens.data->root;

    // xcb replies are allocated with malloc and belong to the caller, hence std::free as the
    // deleter here and below.
    std::unique_ptr<xcb_test_get_version_reply_t, decltype(&std::free)> version(
        xcb_test_get_version_reply(m_connection, xcb_test_get_version(m_connection, 2, 2), nullptr), &std::free);
    if (!version) {
        m_error = "the X server has no test extension (XTEST)";
        return;
    }

    m_minKeyCode = setup->min_keycode;
    // Both ends are included: key codes 8 to 255 make 248, which still fits the request's 8-bit
    // count.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
        xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, static_cast<uint8_t>(count)),
            nullptr),
        &std::free);
    if (!mapping) {
        m_error = "no key map from the X server";
        return;
    }
    m_symsPerCode = mapping->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    // Copied because the symbols lie inside the reply, which is freed when the constructor
    // returns.
    m_keySyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
    m_valid = true;
}

XTestHands::~XTestHands()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

void XTestHands::Fake(uint8_t type, uint8_t detail, int16_t x, int16_t y)
{
    // XCB_CURRENT_TIME as the time asks for no delay. The event is only queued here; Sync sends
    // it.
    xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, m_root, x, y, 0);
}

void XTestHands::Sync()
{
    if (!m_valid)
        return;
    // The server handles one connection's requests in order, so any reply proves the earlier ones
    // done. Waiting for it also flushes the queue; its content is not needed.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

uint32_t XTestHands::Atom(const QByteArray& name)
{
    if (!m_valid)
        return XCB_ATOM_NONE;
    // The 1 means only if it exists: a name nobody has interned gives XCB_ATOM_NONE instead of
    // creating an atom.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 1, uint16_t(name.size()), name.constData()),
                              nullptr),
        &std::free);
    return atom ? atom->atom : uint32_t(XCB_ATOM_NONE);
}

bool XTestHands::RootHasProperty(const QByteArray& name)
{
    const uint32_t atom = Atom(name);
    if (atom == XCB_ATOM_NONE)
        return false;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, m_root, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr),
        &std::free);
    // The server answers for a missing property too, with type None, so a reply alone proves
    // nothing.
    return property && property->type != XCB_ATOM_NONE;
}

bool XTestHands::SelectionOwned(const QByteArray& name)
{
    const uint32_t atom = Atom(name);
    if (atom == XCB_ATOM_NONE)
        return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, atom), nullptr), &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

void XTestHands::MoveTo(const QPoint& at)
{
    if (!m_valid)
        return;
    // Detail 0 makes the coordinates absolute on the root window rather than relative to the
    // pointer.
    Fake(XCB_MOTION_NOTIFY, 0, static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()));
    Sync();
}

void XTestHands::Press(int button)
{
    if (!m_valid)
        return;
    Fake(XCB_BUTTON_PRESS, static_cast<uint8_t>(button));
    Sync();
}

void XTestHands::Release(int button)
{
    if (!m_valid)
        return;
    Fake(XCB_BUTTON_RELEASE, static_cast<uint8_t>(button));
    Sync();
}

void XTestHands::Click(const QPoint& at, int button)
{
    MoveTo(at);
    Press(button);
    Release(button);
}

void XTestHands::DoubleClick(const QPoint& at)
{
    Click(at);
    Press(1);
    Release(1);
}

uint8_t XTestHands::KeyCodeOf(uint32_t keysym, bool* shift) const
{
    // The table is flat, m_symsPerCode entries per key code. With 7 per code and a lowest code of
    // 8, a match at index 211 is row 30, column 1: code 38 with Shift. Only the plain and shifted
    // columns are searched, and the lowest code wins.
    for (size_t code = 0; m_symsPerCode > 0 && code < m_keySyms.size() / m_symsPerCode; ++code) {
        for (int column = 0; column < 2 && column < m_symsPerCode; ++column) {
            if (m_keySyms[code * m_symsPerCode + column] == keysym) {
                *shift = column == 1;
                return static_cast<uint8_t>(m_minKeyCode + code);
            }
        }
    }
    return 0;
}

void XTestHands::Key(uint32_t keysym, bool control, bool shift)
{
    if (!m_valid)
        return;
    bool needsShift = false;
    const uint8_t code = KeyCodeOf(keysym, &needsShift);
    // A symbol the key map lacks is dropped without any event.
    if (!code)
        return;
    bool unused = false;
    const uint8_t shiftCode = KeyCodeOf(kShiftL, &unused);
    const uint8_t controlCode = KeyCodeOf(kControlL, &unused);
    // Shift is held if the caller asks or if the symbol sits in the shifted column.
    shift = shift || needsShift;
    if (control)
        Fake(XCB_KEY_PRESS, controlCode);
    if (shift)
        Fake(XCB_KEY_PRESS, shiftCode);
    // Modifiers go down before the key and up after it, in reverse order, so none stays held for
    // the next key.
    Fake(XCB_KEY_PRESS, code);
    Fake(XCB_KEY_RELEASE, code);
    if (shift)
        Fake(XCB_KEY_RELEASE, shiftCode);
    if (control)
        Fake(XCB_KEY_RELEASE, controlCode);
    Sync();
}

void XTestHands::Type(const QString& text)
{
    // Latin-1 characters are their own key symbols.
    for (const QChar c : text)
        Key(c.unicode());
}
