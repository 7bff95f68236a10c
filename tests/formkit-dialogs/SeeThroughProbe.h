#pragma once

// What the probes of see-through windows (balloons, dialogs with a shadow)
// share under a real X server: a green backdrop window to look through to, and
// a stand-in compositing manager that owns the screen's selection
// "_NET_WM_CM_S<screen>", as a compositing manager does, while it lives (it
// composes nothing).
#include <QtTestSupport.h>
#include <ScreenProbe.h>
#include <formkit/base/Compositing.h>
#include <formkit/base/NxSetting.h>

#include <QByteArray>
#include <QColor>
#include <QPalette>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

class StandInCompositor {
public:
    StandInCompositor()
    {
        int screen = 0;
        m_connection = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(m_connection))
            return;
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(name.size()), name.constData()), nullptr);
        const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        if (!atom || !root) {
            std::free(atom);
            return;
        }
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, root->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(m_connection, window, atom->atom, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, atom->atom), nullptr);
        m_owning = owner && owner->owner == window;
        std::free(owner);
        std::free(atom);
    }
    ~StandInCompositor() { xcb_disconnect(m_connection); }
    bool Owning() const { return m_owning; }

private:
    xcb_connection_t* m_connection = nullptr;
    bool m_owning = false;
};

const QColor kBackdrop(0, 200, 0);

inline bool Near(QRgb a, const QColor& b)
{
    return qAbs(qRed(a) - b.red()) + qAbs(qGreen(a) - b.green()) + qAbs(qBlue(a) - b.blue()) <= 24;
}

// The green window at the top left of the screen, shown; the server must have
// no compositing manager of its own.
inline void ShowBackdrop(QWidget& backdrop, const QSize& size)
{
    QPalette palette;
    palette.setColor(QPalette::Window, kBackdrop);
    backdrop.setPalette(palette);
    backdrop.setAutoFillBackground(true);
    backdrop.setGeometry(QRect(QPoint(0, 0), size));
    backdrop.show();
    TestSupport::Pump(300);
    TestSupport::Check(!NXGUI::CompositingActive(), "the virtual X server has no compositing manager");
}

// A probe's stage: the kit's settings in a scratch folder and the green
// backdrop shown; each probe then looks at its windows in both skins.
class SeeThroughStage {
public:
    explicit SeeThroughStage(const QSize& backdropSize)
    {
        NXGUI::NxSetting::setIniPath(m_work.filePath("SystemConfig.ini"));
        ShowBackdrop(m_backdrop, backdropSize);
    }
    QWidget& Backdrop() { return m_backdrop; }
    static QStringList Skins() { return {QStringLiteral("DustyBlue"), QStringLiteral("Dark")}; }
    static void UseSkin(const QString& skin)
    {
        NXGUI::NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", skin);
    }

private:
    QTemporaryDir m_work;
    QWidget m_backdrop;
};
