#pragma once
// Whether the X display the program would open can be opened, asked before
// Qt's X11 platform is set up: Qt aborts when it cannot connect, and the
// crash handler would write a dump for what is only a missing display.
#include <string>

struct xcb_connection_t;

// The probe's connection stays open until Close (or the end of the object),
// which main calls once the application object has its own: an X server whose
// last client leaves resets itself (fonts, keyboard map and the rest made
// anew), and the application's connection would wait for that, hundreds of
// milliseconds on a virtual server that shows nothing else.
class XDisplayProbe {
public:
    XDisplayProbe() = default;
    ~XDisplayProbe();
    XDisplayProbe(const XDisplayProbe&) = delete;
    XDisplayProbe& operator=(const XDisplayProbe&) = delete;

    // False with a sentence for the operator when the platform is X11 and its
    // display does not answer; true for any other platform.
    bool Opens(int argc, char* argv[], std::string* problem);
    void Close();

private:
    xcb_connection_t* m_connection = nullptr;
};
