#pragma once

// The wall background panel: on the page "电视墙底图" each screen block of the
// shown wall gets one of the decoder's images as its background, switched on
// or off; on the page "底图管理" the operator sees the images stored on the
// decoder, uploads a local image, refreshes the list and deletes images.
// Requests go to the TV-wall service; answers come back through the module
// object's relays, and only this panel's device's answers are taken.

#include "PanelSupport.h"
#include "module/PanoviewMetaTypes.h"

#include <services/devicemgr/DecoderAbility.h>

#include <QFrame>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class TipWidget;
class TvWallBGTableDelegate;
namespace DeviceMgr {
class SDKDeviceMgrSvr;
}
namespace NXGUI {
class NxSwitchButton;
}
namespace Panolink {
class SDKTvWallSvr;
}

class ImageManageWidget : public QFrame {
    Q_OBJECT
public:
    ImageManageWidget(Panolink::SDKTvWallSvr* pTvWallSvr, DeviceMgr::SDKDeviceMgrSvr* pDeviceMgrSvr,
                      QWidget* parent = nullptr);

    // Loads the panel for a wall: its blocks as rows, the device's image
    // list, then each block's background.
    void init(long devId, const std::vector<Panolink::TVWallScreen_t>& screens);
    // The wall went (its decoder logged out or was deleted): hidden, and a
    // question still open acts on no decoder.
    void Release();

    // The filter's patterns ("*.jpg *.JPG"), without its label, one blank apart.
    static QString Patterns(const QString& filter);
    // Whether a file name's suffix is one of the filter's patterns ("*.jpg"),
    // compared as written: "Images (*.jpg *.JPG)" takes jpg and JPG, not Jpg.
    static bool SuffixAccepted(const QString& filter, const QString& fileName);

    QTableWidget* BackgroundTable() const { return m_pTable; }
    QTableWidget* ImageTable() const { return m_pImageTable; }
    QPushButton* BackgroundPageButton() const { return m_pBtnTvWallBG; }
    QPushButton* ManagePageButton() const { return m_pBtnBGManage; }
    QLineEdit* PathEdit() const { return m_pLineEdit; }
    QPushButton* SelectButton() const { return m_pBtnSelect; }
    QPushButton* UploadButton() const { return m_pBtnUpload; }
    QPushButton* RefreshButton() const { return m_pBtnRefresh; }
    QPushButton* DeleteCheckedButton() const { return m_pBtnDeleteSel; }
    QCheckBox* CheckAllBox() const { return m_pCheckAll; }
    QLabel* TipLabel() const { return m_pLabelTip; }
    TipWidget* Tip() const { return m_pTip; }
    TvWallBGTableDelegate* Delegate() const { return m_pDelegate; }
    NXGUI::NxSwitchButton* EnableSwitch(int row) const;
    QPushButton* DeleteButton(int row) const;
    const QStringList& ImageNames() const { return m_imageNames; }

public slots:
    void sltListRemoteFile(Panolink::ITVWall::ListRemoteFileEvent event);
    void sltRemoveRemoteFiles(Panolink::ITVWall::RemoveRemoteFileEvent event);
    void sltUploadRemoteFile(Panolink::ITVWall::UploadRemoteFileEvent event);
    void sltGetTvWallBG(Panolink::ITVWall::GetTvWallBGEvent event);
    void sltSetTvWallBG(Panolink::ITVWall::SetTvWallBGEvent event);

private slots:
    void on_btnTvWallBG_clicked();
    void on_btnBGManage_clicked();
    void on_btnSelect_clicked();
    void on_btnUpload_clicked();
    void on_btnRefresh_clicked();
    void on_btnDeleteSel_clicked();
    void sltDeleteBtnClicked();
    void sltCheckAllClicked();
    void sltTableWidget2CellClicked(int row, int column);
    void on_tableWidget_2_cellEntered(int row, int column);
    void sltTableWidgetCellClicked(int row, int column);
    void sltTableWidgetCellChanged(int row, int column);
    void sltEnableBtnToggled(bool on);
    void on_tableWidget_cellEntered(int row, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape closes the panel (an open picture list takes the first one).
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildForm();
    void RebuildBackgroundRows();
    void AddBackgroundRow(int row, const Panolink::TVWallScreen_t& screen);
    void AddImageRow(int row, const QString& name);
    // Asks every block's background now when this device's list is in, else
    // once it arrives.
    void AskBackgrounds();
    void ListImages();
    void RemoveImages(const std::vector<std::string>& files);
    Panolink::ITVWall* TvWall() const;

    Panolink::SDKTvWallSvr* m_pTvWallSvr;
    DeviceMgr::SDKDeviceMgrSvr* m_pDeviceMgrSvr;
    long m_lDevId = -1;
    DeviceMgr::tagDecoderAbility m_ability;
    std::vector<Panolink::TVWallScreen_t> m_vecScreens;
    QStringList m_imageNames;
    std::vector<NXGUI::NxSwitchButton*> m_vecSwitches;
    bool m_bBuilding = false;
    bool m_bListIn = false;           // this device's list answer arrived since init
    bool m_bBackgroundsWanted = false; // ask the backgrounds once it does
    Panoview::TableRowColors m_colours;

    QPushButton* m_pBtnTvWallBG = nullptr;
    QPushButton* m_pBtnBGManage = nullptr;
    QTableWidget* m_pTable = nullptr;
    QWidget* m_pWidget2 = nullptr;
    QWidget* m_pWidget3 = nullptr;
    QLineEdit* m_pLineEdit = nullptr;
    QPushButton* m_pBtnSelect = nullptr;
    QPushButton* m_pBtnUpload = nullptr;
    QLabel* m_pLabelTip = nullptr;
    QPushButton* m_pBtnRefresh = nullptr;
    QPushButton* m_pBtnDeleteSel = nullptr;
    QTableWidget* m_pImageTable = nullptr;
    TipWidget* m_pTip = nullptr;
    QCheckBox* m_pCheckAll = nullptr;
    TvWallBGTableDelegate* m_pDelegate = nullptr;
    WallSettings::TableRowHover* m_pHover = nullptr;
    WallSettings::TableRowHover* m_pImageHover = nullptr;
};
