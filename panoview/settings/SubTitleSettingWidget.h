#pragma once

// The caption editor: every property of one caption of a screen block (on or
// off, text or time, text, place and size in the block's pixels, colours and
// back-colour transparency, font, size and spacing, writing direction,
// alignment, scrolling), offered as far as the decoder's abilities allow. It
// runs inside a dialog whose OK it checks; it talks to no service.

#include "PanelScreen.h"

#include <services/devicemgr/DecoderAbility.h>
#include <services/tvwall/TVWallRecords.h>

#include <QFrame>
#include <QRect>

#include <vector>

class ColorSelector;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class SliderEx;
namespace NXGUI {
class NxSwitchButton;
}

class SubTitleSettingWidget : public QFrame {
    Q_OBJECT
public:
    // Text bytes (local 8-bit) a caption holds at most: the text is cut below this.
    static constexpr int kTextByteLimit = 260;

    explicit SubTitleSettingWidget(QWidget* parent = nullptr);

    void setOSDInfo(const Panolink::OSDInfo_t& caption, bool addMode, const DeviceMgr::tagDecoderAbility& ability);
    void setScreens(const std::vector<PanelScreen_t>& screens);
    Panolink::OSDInfo_t getOSDInfo() const;
    QString currentCompositeId() const;

    // A block whose size in pixels is unknown cannot place a caption: the
    // refusal the panels and the editor show.
    static bool HasPixelSize(const PanelScreen_t& screen) { return screen.width > 0 && screen.height > 0; }
    static QString NoPixelSizeText();

    // The form's controls, for the panels and their tests.
    NXGUI::NxSwitchButton* ShowSwitch() const { return m_pBtnShow; }
    QComboBox* ScreenCombo() const { return m_pComboTVWall; }
    QComboBox* TypeCombo() const { return m_pComboType; }
    QTextEdit* TextEdit() const { return m_pEditText; }
    QLineEdit* XEdit() const { return m_pEditX; }
    QLineEdit* YEdit() const { return m_pEditY; }
    QLineEdit* WidthEdit() const { return m_pEditWidth; }
    QLineEdit* HeightEdit() const { return m_pEditHeight; }
    ColorSelector* BackColorButton() const { return m_pBtnBackColor; }
    ColorSelector* FontColorButton() const { return m_pBtnFontColor; }
    SliderEx* AlphaSlider() const { return m_pSliderAlpha; }
    QLineEdit* AlphaEdit() const { return m_pEditAlpha; }
    QComboBox* FontCombo() const { return m_pComboFontType; }
    QLineEdit* FontSizeEdit() const { return m_pEditFontSize; }
    QComboBox* SpacingCombo() const { return m_pComboFontSpacing; }
    QRadioButton* HorizontalRadio() const { return m_pRadioHor; }
    QRadioButton* VerticalRadio() const { return m_pRadioVer; }
    QRadioButton* AlignRadio(int align) const;
    QComboBox* ScrollTypeCombo() const { return m_pComboScrollType; }
    SliderEx* ScrollSpeedSlider() const { return m_pSliderScrollSpeed; }
    QLineEdit* ScrollSpeedEdit() const { return m_pEditScrollSpeed; }

signals:
    void sgClose();

public slots:
    void sltOKBtnClicked();

private slots:
    void on_sliderAlpha_valueChanged(int value);
    void on_sliderScrollSpeed_valueChanged(int value);
    void on_editAlpha_textChanged(const QString& text);
    void on_editScrollSpeed_textChanged(const QString& text);
    void on_radioHor_clicked();
    void on_radioVer_clicked();
    void on_comboType_currentIndexChanged(int index);
    void on_editText_textChanged();
    void on_editFontSize_textChanged(const QString& text);
    void on_editX_textChanged(const QString& text);
    void on_editY_textChanged(const QString& text);
    void on_editWidth_textChanged(const QString& text);
    void on_editHeight_textChanged(const QString& text);
    void on_comboTVWall_currentIndexChanged(int index);

private:
    void BuildForm();
    void FillPosition(int width, int height);
    QSize SelectedSize() const;
    // The pair of an edit and the size it must stay within along its axis.
    void CheckAxis(QLineEdit* start, QLineEdit* extent, int limit, bool startChanged);

    Panolink::OSDInfo_t m_caption;
    DeviceMgr::tagDecoderAbility m_ability;
    std::vector<QRect> m_screenSizes;
    bool m_bReact = true; // false while the program fills the position edits

    NXGUI::NxSwitchButton* m_pBtnShow = nullptr;
    QComboBox* m_pComboTVWall = nullptr;
    QComboBox* m_pComboType = nullptr;
    QTextEdit* m_pEditText = nullptr;
    QLineEdit* m_pEditWidth = nullptr;
    QLineEdit* m_pEditHeight = nullptr;
    QLineEdit* m_pEditX = nullptr;
    QLineEdit* m_pEditY = nullptr;
    ColorSelector* m_pBtnBackColor = nullptr;
    SliderEx* m_pSliderAlpha = nullptr;
    QLineEdit* m_pEditAlpha = nullptr;
    QComboBox* m_pComboFontType = nullptr;
    QLineEdit* m_pEditFontSize = nullptr;
    ColorSelector* m_pBtnFontColor = nullptr;
    QComboBox* m_pComboFontSpacing = nullptr;
    QRadioButton* m_pRadioHor = nullptr;
    QRadioButton* m_pRadioVer = nullptr;
    QRadioButton* m_pRadioAlignLeft = nullptr;
    QRadioButton* m_pRadioAlignMid = nullptr;
    QRadioButton* m_pRadioAlignRight = nullptr;
    QComboBox* m_pComboScrollType = nullptr;
    SliderEx* m_pSliderScrollSpeed = nullptr;
    QLineEdit* m_pEditScrollSpeed = nullptr;
    QPushButton* m_pBtnModify = nullptr;
    QPushButton* m_pBtnOK = nullptr;
    QPushButton* m_pBtnCancel = nullptr;
};
