// The operator's hands: pointer and keys through the X server's test extension
// (XTest), as a person's mouse and keyboard would give them to the program.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <vector>

struct xcb_connection_t;

class XTestHands {
public:
    // Connects to the display (with its authority file); IsValid() false when
    // the server cannot be reached or has no test extension.
    XTestHands(const QByteArray& display, const QByteArray& authority);
    ~XTestHands();
    XTestHands(const XTestHands&) = delete;
    XTestHands& operator=(const XTestHands&) = delete;
    bool IsValid() const { return m_valid; }
    QString Error() const { return m_error; }

    void MoveTo(const QPoint& at);
    void Press(int button = 1);
    void Release(int button = 1);
    void Click(const QPoint& at, int button = 1);
    void DoubleClick(const QPoint& at);
    // Keys by X key symbol (0xff0d Return, 0xff09 Tab, …), with Control or Shift held.
    void Key(uint32_t keysym, bool control = false, bool shift = false);
    // Printable ASCII, shifted where the key map asks for it.
    void Type(const QString& text);
    // Waits until the server has handled everything sent so far.
    void Sync();

    // What the server tells of the desktop: a window manager sets its check
    // window on the root ("_NET_SUPPORTING_WM_CHECK"), a compositing manager
    // owns the selection "_NET_WM_CM_S0".
    bool RootHasProperty(const QByteArray& name);
    bool SelectionOwned(const QByteArray& name);

    static constexpr uint32_t kReturn = 0xff0d;
    static constexpr uint32_t kTab = 0xff09;
    static constexpr uint32_t kBackSpace = 0xff08;
    static constexpr uint32_t kEscape = 0xff1b;
    static constexpr uint32_t kDelete = 0xffff;

private:
    void Fake(uint8_t type, uint8_t detail, int16_t x = 0, int16_t y = 0);
    uint32_t Atom(const QByteArray& name);
    // The key code that gives the symbol, and whether Shift is needed; 0 when none.
    uint8_t KeyCodeOf(uint32_t keysym, bool* shift) const;

    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
    bool m_valid = false;
    QString m_error;
    uint8_t m_minKeyCode = 0;
    int m_symsPerCode = 0;
    std::vector<uint32_t> m_keySyms;
};
