#pragma once

// The split dialog: divides one screen block of the shown wall into a grid of
// equal windows, by preset (1 to 36) or by rows and columns (1 to 20 each),
// within the block's split capability and after the operator confirms.

#include "ScreenSplitInfo.h"

#include <QFrame>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTvWallOperateWidget;
namespace DeviceMgr {
class SDKDeviceMgrSvr;
}

class QScreenSplitWidget : public QFrame {
    Q_OBJECT
public:
    QScreenSplitWidget(DeviceMgr::SDKDeviceMgrSvr* pDevMgrSvr, QTvWallOperateWidget* pCanvas,
                       QWidget* parent = nullptr);

    void InitSplitInfo(const ScreenSplitInfo_t& info);
    int GetSplitCapability(const QString& compositeId) const;
    static bool BuildSplitWindows(int rows, int cols, const QString& compositeId,
                                  std::vector<Panolink::WindowInfo_t>& out);

    QComboBox* ScreenCombo() const { return m_pComboBox; }
    QLineEdit* RowEdit() const { return m_pRowEdit; }
    QLineEdit* ColumnEdit() const { return m_pColumnEdit; }

private slots:
    void OnSplitScreenBtnClicked();

private:
    DeviceMgr::SDKDeviceMgrSvr* m_pDevMgrSvr;
    QTvWallOperateWidget* m_pCanvas;
    Panolink::ITVWall* m_pTVWall = nullptr;
    long m_devId = 0;
    int m_tvWallId = 0;
    std::vector<Panolink::TVWallScreen_t> m_vecScreens;
    std::vector<Panolink::TVWallScene_t> m_vecScenes;
    QComboBox* m_pComboBox;
    QLineEdit* m_pRowEdit;
    QLineEdit* m_pColumnEdit;
};
