// The operator's day's stage: a virtual X server started by xvfb-run, the
// room-equipment controller (ambix-controller) on 127.0.0.1, and the real
// program from the build's application directory on a data directory of its
// own, with the day inspector preloaded (what is on screen, what the simulated
// devices hold) and the operator's hands on the X server (XTestHands).
#pragma once

#include "XTestHands.h"

#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

// A visible item of an item view, a menu entry or a tab.
struct ShownItem {
    QString text;
    QString name; // a menu entry's action
    QString path; // texts of its parents, "/"-separated
    QRect rect;   // on the screen
    int row = -1;
    int column = -1;
    int check = -1;
    bool enabled = true;
    int expanded = -1; // -1: no children
};

// A shown widget as the inspector saw it.
struct ShownWidget {
    QString classes; // its class and its bases, ","-separated
    QString name;
    QString text;
    QString tip;
    QRect rect; // on the screen
    bool enabled = true;
    bool top = false;
    bool modal = false;
    bool popup = false;
    bool active = false;
    bool focus = false;
    int checked = -1; // -1: not checkable
    QString window; // its top-level window's token
    QString id;
    std::vector<ShownItem> items;

    bool Is(const char* className) const;
    QPoint Centre() const { return rect.center(); }
};

using Screen = std::vector<ShownWidget>;

class ProgramUnderX {
public:
    ProgramUnderX();
    ~ProgramUnderX();
    ProgramUnderX(const ProgramUnderX&) = delete;
    ProgramUnderX& operator=(const ProgramUnderX&) = delete;

    // Why the day cannot run here (no xvfb-run, no X server could start), empty when it can.
    QString StartServer();
    // A desktop's helper on the server, as a control room's desktop runs it: a
    // window manager ("openbox") or a compositing manager ("xcompmgr"). Why it
    // does not run, empty once the server sees it at work (bounded wait).
    QString StartDesktop(const QString& program);
    // The controller from a copy of the shipped controller world on a free port; its port, 0 on failure.
    int StartController();
    // Stops the controller where it stands (its connections open, nothing answered) or lets it go on;
    // returns once the process is seen stopped or running again (bounded), false when it is not.
    bool PauseController(bool paused);
    // The controller's process as it stands (state, exit, its scheduler state, what it
    // wrote), for a failure message.
    QString ControllerReport();
    // The program on the data directory; false when it did not answer the inspector in time.
    bool StartProgram(const QString& skin);
    // Waits (bounded) for the program's end; its exit code, -1000 when it did not end.
    int WaitForExit(int timeoutMs);
    // Waits for a program of another process id (a restart) to answer.
    bool WaitForRestart(int timeoutMs);
    qint64 ProgramPid() const { return m_pid; }

    XTestHands& Hands() { return *m_hands; }
    QString DataDir() const { return m_root.filePath("data"); }
    QString WorkDir() const { return m_root.path(); }
    QString WorldFile() const { return m_root.filePath("world.json"); }

    // One request to the inspector; an empty object when the program did not answer.
    QJsonObject Ask(const QString& request, int timeoutMs = 15000);
    // How long a step waits for its result by default. Waits end as soon as the
    // result is there; the limit is for a slow, loaded two-core machine, where the
    // program can stand still for seconds while a camera's clip is encoded.
    static constexpr int kPatienceMs = 30000;
    Screen Look();
    // Looks until pred finds the widget (bounded); a widget with an empty class when not.
    ShownWidget WaitWidget(const std::function<bool(const ShownWidget&)>& pred, int timeoutMs = kPatienceMs);
    bool WaitScreen(const std::function<bool(const Screen&)>& pred, int timeoutMs = kPatienceMs);
    // The whole screen to a PNG; false when it was not written.
    bool Grab(const QString& path);

    // The program's output so far, the last 8000 bytes of each stream (for
    // failure messages).
    QString ProgramOutput();
    // Whether the program's output so far, all of it, holds the text.
    bool ProgramSaid(const QString& text);
    // Every line the program (and the programs it started again) wrote to its
    // standard output, or to its standard error.
    QStringList OutputLines();
    QStringList ErrorLines();

private:
    bool Connect(int timeoutMs);

    QTemporaryDir m_root;
    QProcess m_server;
    QProcess m_controller;
    QProcess m_program;
    std::vector<std::unique_ptr<QProcess>> m_desktop;
    QByteArray m_display;
    QByteArray m_authority;
    std::unique_ptr<XTestHands> m_hands;
    QLocalSocket m_socket;
    QString m_socketName;
    quint64 m_lastTag = 0;
    qint64 m_pid = 0;
    bool m_controllerPaused = false;
    int m_controllerPort = 0;
};

// Finders for Look()'s results.
const ShownWidget* FindNamed(const Screen& screen, const QString& name);
const ShownWidget* FindText(const Screen& screen, const QString& text, const char* className = nullptr);
const ShownWidget* FindModal(const Screen& screen);
const ShownItem* FindItem(const ShownWidget& widget, const QString& text);
