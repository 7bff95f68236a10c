#pragma once
// The main window built on the probe modules and shown at a known place, for the
// widget tests of its parts. The module loader, which the program never frees, goes
// with the window.
#include "MainPage/MainDlg.h"

#include <host/PlatSvrMgr.h>

#include <QEvent>

#include <memory>

class ShownWindow {
public:
    ShownWindow() = default;
    ShownWindow(const ShownWindow&) = delete;
    ShownWindow& operator=(const ShownWindow&) = delete;
    ~ShownWindow() { Reset(); }

    CMainDlg* Build()
    {
        Reset();
        m_dlg.reset(new CMainDlg(nullptr, Qt::WindowFlags(), QStringLiteral(VELMORA_PROBE_DIR)));
        m_dlg->setGeometry(50, 50, 1280, 720);
        m_dlg->show();
        return m_dlg.get();
    }
    void Reset()
    {
        nsPlatSvrMgr::CPlatSvrMgr* loader = m_dlg ? m_dlg->SvrMgr() : nullptr;
        m_dlg.reset();
        delete loader;
    }
    CMainDlg* get() const { return m_dlg.get(); }
    CMainDlg* operator->() const { return m_dlg.get(); }

private:
    std::unique_ptr<CMainDlg> m_dlg;
};

// Counts the close events of the widgets it watches.
struct CloseCounter : QObject {
    int closes = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        closes += event->type() == QEvent::Close;
        return false;
    }
};
