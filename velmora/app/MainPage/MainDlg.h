/*
 * Declares a window that does for itself what a system frame would do: it finds the border under
 * the cursor, resizes, and moves with the mouse. The constructor runs Init, which builds the
 * widgets and calls LoadSvrs, so a constructed window has already tried to load its modules. The
 * press flags, the drag offset and the direction carry state from one mouse event to the next. The
 * child widgets belong to Qt's parent tree, while the destructor deletes the layouts itself.
 */
#pragma once
// The program's frameless main window: title bar, user menu and a stack of five pages.
// Building it loads the module libraries and asks the page modules for their pages.
#include <QPoint>
#include <QString>
#include <QWidget>

class QGridLayout;
class QStackedWidget;
class QVBoxLayout;
class CTitleBar;
class MainMenu;
class HomePageDlg;

namespace nsPlatSvrMgr {
class CPlatSvrMgr;
}

class CMainDlg : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool restartRequested READ IsRestartRequested WRITE SetRestartRequested)
public:
    // DIR_NONE means that no border is under the cursor; a press then moves the window instead of
    // resizing it.
    enum E_RESIZE_DIR {
        DIR_UP = 0,
        DIR_DOWN,
        DIR_LEFT,
        DIR_RIGHT,
        DIR_LEFTTOP,
        DIR_LEFTBOTTOM,
        DIR_RIGHTBOTTOM,
        DIR_RIGHTTOP,
        DIR_NONE
    };
    // In pixels. The caption band is 4 deeper than the title bar, so a press at y 48 that reaches
    // the window still counts as one on the caption.
    enum {
        kBorderWidth = 2,
        kCaptionHeight = 50,
        kTitleBarHeight = 46
    };

    // moduleDir: where the module libraries lie; empty means the application directory.
    explicit CMainDlg(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags(),
                      const QString& moduleDir = QString());
    ~CMainDlg() override;

    // Needs the page layouts, which it sends to the modules; Init therefore calls it after making
    // the pages.
    bool LoadSvrs(QString& error);

    void SetCaptionDragOnly(bool on) { m_bCaptionDragOnly = on; }
    void SetResizeEnabled(bool on);
    void RestoreShowState();
    void SetRestartRequested(bool on) { m_bRestart = on; }
    bool IsRestartRequested() const { return m_bRestart; }

    // Read access for the start-up and for tests.
    E_RESIZE_DIR Direction() const { return m_eDirection; }
    QStackedWidget* Pages() const { return m_pStackedWidget; }
    CTitleBar* TitleBar() const { return m_pTitleBar; }
    MainMenu* Menu() const { return m_pMainMenu; }
    HomePageDlg* HomePage() const { return m_pHomePage; }
    nsPlatSvrMgr::CPlatSvrMgr* SvrMgr() const { return m_pSvrMgr; }
    QGridLayout* PageLayout(int index) const;

public slots:
    void sltShowMainMenu();
    void sltChangePage(int nPage);
    void sltExit();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Called from the constructor, where C++ runs this class's own version even if a derived class
    // overrides it.
    virtual void Init();
    virtual void UpdateRegion(const QPoint& globalPos);

private:
    QVBoxLayout* m_pMainLayout = nullptr;
    bool m_bLeftPressed = false;
    bool m_bDragging = false;
    bool m_bCaptionDragOnly = false;
    // Cursor position minus the window's top left corner, taken at a press away from the borders.
    QPoint m_ptDragOffset;
    bool m_bResizeEnabled = false;
    E_RESIZE_DIR m_eDirection = DIR_NONE;
    CTitleBar* m_pTitleBar = nullptr;
    MainMenu* m_pMainMenu = nullptr;
    QStackedWidget* m_pStackedWidget = nullptr;
    HomePageDlg* m_pHomePage = nullptr;
    QWidget* m_pTvWallPage = nullptr;
    QGridLayout* m_pTvWallLayout = nullptr;
    QWidget* m_pEnvironmentPage = nullptr;
    QGridLayout* m_pEnvironmentLayout = nullptr;
    QWidget* m_pKvmPage = nullptr;
    QGridLayout* m_pKvmLayout = nullptr;
    QWidget* m_pDevManagerPage = nullptr;
    QGridLayout* m_pDevManagerLayout = nullptr;
    nsPlatSvrMgr::CPlatSvrMgr* m_pSvrMgr = nullptr;
    bool m_bRestart = false;
    QString m_strModuleDir;
};

// The one main window, or null.
CMainDlg* GetMainDlg();
