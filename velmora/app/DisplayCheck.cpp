/*
 * Tries the X display before Qt does. Command line options win over the environment, and a
 * successful connection is held until Close.
 */
#include "DisplayCheck.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// The value after a Qt option such as "-platform" or "-display", or null.
const char* OptionValue(int argc, char* argv[], const char* option)
{
    // Stops one short of the end, so an option without a value is passed over and argv[i + 1]
    // stays in range.
    for (int i = 1; i + 1 < argc; ++i) {
        const char* arg = argv[i];
        // Lets "--display" match "-display".
        if (arg[0] == '-' && arg[1] == '-')
            ++arg;
        if (std::strcmp(arg, option) == 0)
            return argv[i + 1];
    }
    return nullptr;
}

} // namespace

XDisplayProbe::~XDisplayProbe()
{
    Close();
}

void XDisplayProbe::Close()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
}

bool XDisplayProbe::Opens(int argc, char* argv[], std::string* problem)
{
    Close();
    const char* platform = OptionValue(argc, argv, "-platform");
    if (!platform)
        platform = std::getenv("QT_QPA_PLATFORM");
    // Qt's default here is X11; any other platform opens no display.
    if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0)
        return true;

    const char* display = OptionValue(argc, argv, "-display");
    // A null display makes xcb use DISPLAY. The result is never null, even on failure, and must be
    // disconnected either way.
    m_connection = xcb_connect(display, nullptr);
    const bool opened = xcb_connection_has_error(m_connection) == 0;
    if (!opened)
        Close();
    if (!opened && problem) {
        if (!display)
            display = std::getenv("DISPLAY");
        *problem = display && *display ? "Velmora cannot open the X display \"" + std::string(display) + "\"."
                                       : std::string("Velmora needs an X display, and DISPLAY is not set.");
    }
    return opened;
}
