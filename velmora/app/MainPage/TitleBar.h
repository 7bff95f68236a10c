#pragma once
// The 46-pixel bar across the top of the main window: logo, home button, one tab per
// opened module page, and the settings, skin, menu, minimise, maximise/restore and
// close buttons. It keeps the tabs in step with the page stack and stores whether
// the window is maximised.
#include <QList>
#include <QMap>
#include <QWidget>

class QHBoxLayout;
class ModuleButton;
class PicButton;
class PicLable;
class SkinWidget;

class CTitleBar : public QWidget {
    Q_OBJECT
public:
    // The parent is the main window, whose show state the bar changes.
    explicit CTitleBar(QWidget* parent = nullptr);
    ~CTitleBar() override;

    // Opens, highlights or clears a module tab; called before the page stack switches.
    void ChangePage(int nIndex, QString strName, QString strLogo);
    // Writes MainDlgStatus/IsMainDlgMax.
    void SaveMaxState(bool bMax);
    // Shows the window maximised or normal from MainDlgStatus/IsMainDlgMax (default 1).
    void RestoreShowState();

    // Read access for the main window and tests.
    int currentIndex() const { return m_nCurIndex; }
    const QList<int>& openOrder() const { return m_lstOpenOrder; }
    ModuleButton* tab(int index) const { return m_mapTabs.value(index); }
    PicButton* MaxButton() const { return m_pMaxBtn; }
    SkinWidget* skinWidget() const { return m_pSkinWidget; }

signals:
    void sgShowHomePage(int nPage);
    void showSkin();
    void showMainMenu();
    void sgnchangePage(int);

public slots:
    void sltChangeSkin();
    void sltShowSmall();
    void sltShowMaxRestore();
    void sltShowHomePage();
    void sltShowSystemConfig();
    void sltReciveCloseBtn();
    void sltReciveReleaseBtn();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void InitMaxState(bool bMax);
    void ShowMaxState();
    void ShowNormalState();
    void setTabSelected(int index, bool selected);

    PicLable* m_pLogo = nullptr;
    PicButton* m_pHomeBtn = nullptr;
    PicButton* m_pSettingBtn = nullptr;
    PicButton* m_pSkinBtn = nullptr;
    PicButton* m_pUserBtn = nullptr;
    PicButton* m_pMinBtn = nullptr;
    PicButton* m_pMaxBtn = nullptr;
    PicButton* m_pCloseBtn = nullptr;
    QHBoxLayout* m_pMainLayout = nullptr;
    QHBoxLayout* m_pTabLayout = nullptr;
    bool m_bMax = false;
    QMap<int, ModuleButton*> m_mapTabs; // every tab ever opened; closed ones stay, hidden
    int m_nCurIndex = -1;
    QList<int> m_lstOpenOrder; // open tabs in the order they were opened
    SkinWidget* m_pSkinWidget = nullptr;
};
