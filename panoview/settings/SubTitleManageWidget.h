#pragma once

// The caption list of one screen block of the shown wall: add a caption,
// edit, delete or switch one. The panel changes nothing on the decoder
// itself: every change leaves as a signal with the block's id and the new
// caption or the block's whole new list, which the page checks against the
// decoder's limits and sends. The page gives the panel the wall's blocks and
// current captions each time it opens it.

#include "PanelScreen.h"
#include "PanelSupport.h"
#include "module/PanoviewMetaTypes.h"

#include <services/devicemgr/DecoderAbility.h>

#include <QFrame>

#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableWidget;
namespace NXGUI {
class NxSwitchButton;
}

class SubTitleManageWidget : public QFrame {
    Q_OBJECT
public:
    explicit SubTitleManageWidget(QWidget* parent = nullptr);

    void setScreens(const std::vector<PanelScreen_t>& screens, const DeviceMgr::tagDecoderAbility& ability);
    void setOSDList(const std::vector<Panolink::TVWallScene_t>& scenes);

    // The caption a new one starts from on that block (fixed regions when the
    // block has no output or no size).
    static Panolink::OSDInfo_t DefaultCaption(const PanelScreen_t* screen, const DeviceMgr::tagDecoderAbility& ability);

    QComboBox* ScreenCombo() const { return m_pComboBox; }
    QTableWidget* Table() const { return m_pTable; }
    QPushButton* AddButton() const { return m_pBtnAdd; }
    QPushButton* EditButton(int row) const;
    QPushButton* DeleteButton(int row) const;
    NXGUI::NxSwitchButton* EnableSwitch(int row) const;

signals:
    void sgAddOSD(QString compositeId, Panolink::OSDInfo_t osdInfo);
    void sgShowOSD(QString compositeId, std::vector<int> osdIds, bool show);
    void sgDeleteOSD(QString compositeId, std::vector<Panolink::OSDInfo_t> vOSD);
    // A caption edited in the editor: as it was when the editor opened, and as the operator left it.
    void sgEditOSD(QString compositeId, Panolink::OSDInfo_t before, Panolink::OSDInfo_t after);

private slots:
    void on_btnAdd_clicked();
    void on_comboBox_currentIndexChanged(int index);
    void on_tableWidget_cellEntered(int row, int column);
    void sltEditBtnClicked();
    void sltDeleteBtnClicked();
    void sltEnableBtnToggled(bool on);

private:
    void refreshTable();
    void addCaptionRow(int index, const Panolink::OSDInfo_t& caption);
    QString SelectedCompositeId() const;
    const PanelScreen_t* SelectedScreen() const;
    Panolink::TVWallScene_t* SelectedScene();
    // The sender's row within the selected block's captions, -1 when none.
    int SenderRow();
    // Runs the editor in its dialog; true when the operator confirmed.
    bool RunEditor(const Panolink::OSDInfo_t& caption, bool adding, Panolink::OSDInfo_t* out, QString* compositeId);
    QWidget* OperationCell(int row, const char* name) const;

    std::vector<PanelScreen_t> m_vecScreens;
    std::vector<Panolink::TVWallScene_t> m_vecScenes;
    DeviceMgr::tagDecoderAbility m_ability;
    Panoview::TableRowColors m_colours;
    WallSettings::TableRowHover* m_pHover = nullptr;

    QTableWidget* m_pTable;
    QComboBox* m_pComboBox;
    QPushButton* m_pBtnAdd;
    QPushButton* m_pBtnShowSel;
    QPushButton* m_pBtnDeleteSel;
    QCheckBox* m_pCheckAll;
};
