/*
 * Builds the form on which one caption is edited, fills it from a caption record and reads it back
 * into a new one. The caption's rectangle is held in 8192ths of the block's width and height,
 * while the position edits show pixels of the chosen block, so values are scaled on the way in and
 * out. setOSDInfo has to run before setScreens, which recomputes the pixels from the stored
 * caption. Slots are connected by object name and keep sliders, edits, text and limits in step;
 * sltOKBtnClicked checks the form and emits sgClose, and getOSDInfo collects the result.
 */
#include "SubTitleSettingWidget.h"

#include "SliderEx.h"

#include <formkit/base/CommonFun.h>
#include <formkit/base/NxSetting.h>
#include <formkit/feedback/NotifyManager.h>
#include <formkit/inputs/ColorSelector.h>
#include <formkit/inputs/NxSwitchButton.h>
#include <formkit/menus/NxComboBox.h>

#include <QButtonGroup>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// A caption's rectangle counts in 8192ths of the block on both axes, whatever its pixels: left
// 2048 on a block 1920 wide is pixel 480.
constexpr int kUnits = 8192;
constexpr int kFillWidth = 1920;
constexpr int kFillHeight = 1080;

// v x to / from, rounded half up and truncated.
int Scale(int value, int to, int from)
{
    // The product is taken in double because the edits accept up to 999999, and 999999 x 8192 does
    // not fit an int. A block of unknown size passes 0 as the divisor and gets 0 back.
    return from == 0 ? 0 : static_cast<int>(static_cast<double>(value) * to / from + 0.5);
}

// Font names of the decoders with display names of their own.
const char* const kKnownFonts[] = {
    QT_TRANSLATE_NOOP("SubTitleSettingWidget", "simSun"), QT_TRANSLATE_NOOP("SubTitleSettingWidget", "simHei"),
    QT_TRANSLATE_NOOP("SubTitleSettingWidget", "simsun"), QT_TRANSLATE_NOOP("SubTitleSettingWidget", "FZHTFW"),
    QT_TRANSLATE_NOOP("SubTitleSettingWidget", "FZHTJW"), QT_TRANSLATE_NOOP("SubTitleSettingWidget", "FZKTJW")};

// The comparison is case-sensitive, so "simSun" and "simsun" need separate entries in the table. A
// name that is not in the table is shown as the decoder gives it.
QString FontDisplayName(const QString& name)
{
    for (const char* known : kKnownFonts)
        if (name == QLatin1String(known))
            return SubTitleSettingWidget::tr(known);
    return name;
}

// Like the other Make helpers, this hands the new control to its parent, which deletes it. The
// object name matters: the constructor finds the separator lines and connects the slots by it.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* pLabel = new QLabel(text, parent);
    pLabel->setObjectName(name);
    pLabel->setGeometry(geometry);
    pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return pLabel;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* pEdit = new QLineEdit(parent);
    pEdit->setObjectName(name);
    pEdit->setGeometry(geometry);
    return pEdit;
}

QComboBox* MakeCombo(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* pCombo = new NXGUI::NxComboBox(parent);
    pCombo->setObjectName(name);
    pCombo->setGeometry(geometry);
    return pCombo;
}

// The button carries no text, so the tooltip is what tells the operator which choice it stands
// for.
QRadioButton* MakeRadio(QWidget* parent, const char* name, const QRect& geometry, const QString& tip)
{
    auto* pRadio = new QRadioButton(parent);
    pRadio->setObjectName(name);
    pRadio->setGeometry(geometry);
    pRadio->setToolTip(tip);
    return pRadio;
}

QFrame* MakeLine(QWidget* parent, const char* name, const QRect& geometry, QFrame::Shadow shadow)
{
    auto* pLine = new QFrame(parent);
    pLine->setObjectName(name);
    pLine->setGeometry(geometry);
    pLine->setFrameShape(QFrame::HLine);
    pLine->setFrameShadow(shadow);
    return pLine;
}

// The text with a line break between every two of its characters (pairs of
// surrogates kept together).
QString Vertical(const QString& text)
{
    // Old line breaks go first, so text that is already vertical does not gain a second set: both
    // "ABC" and "A\nB\nC" give "A\nB\nC".
    QString flat = text;
    flat.remove('\n');
    QString out;
    for (int i = 0; i < flat.size(); ++i) {
        if (!out.isEmpty())
            out += '\n';
        out += flat[i];
        // The low half is taken in the same step; otherwise the next pass would put a line break
        // inside the character.
        if (flat.at(i).isHighSurrogate() && i + 1 < flat.size())
            out += flat[++i];
    }
    return out;
}

} // namespace

SubTitleSettingWidget::SubTitleSettingWidget(QWidget* parent) : QFrame(parent)
{
    BuildForm();
    // Radio buttons with the same parent exclude one another by default, so without two groups
    // choosing an alignment would clear the writing direction.
    auto* pDirection = new QButtonGroup(this);
    pDirection->setExclusive(true);
    pDirection->addButton(m_pRadioHor);
    pDirection->addButton(m_pRadioVer);
    auto* pAlign = new QButtonGroup(this);
    pAlign->setExclusive(true);
    pAlign->addButton(m_pRadioAlignLeft);
    pAlign->addButton(m_pRadioAlignMid);
    pAlign->addButton(m_pRadioAlignRight);
    // These entries are added before the slots are connected at the end of the constructor, so
    // filling them triggers nothing.
    for (int spacing = 0; spacing <= 5; ++spacing)
        m_pComboFontSpacing->addItem(QString::number(spacing));
    // Validators restrict what the operator types, not what code puts in with setText. The speed
    // range matches the slider's 0 to 5.
    m_pEditScrollSpeed->setValidator(new QIntValidator(0, 5, m_pEditScrollSpeed));
    m_pEditFontSize->setValidator(new QIntValidator(0, 100, m_pEditFontSize));
    for (QLineEdit* edit : {m_pEditX, m_pEditY, m_pEditWidth, m_pEditHeight})
        edit->setValidator(new QIntValidator(0, 999999, edit));
    m_pSliderScrollSpeed->setRange(0, 5);
    for (SliderEx* slider : {m_pSliderAlpha, m_pSliderScrollSpeed}) {
        slider->setHandleSize(QSize(30, 30));
        slider->setGrooveEndSize(QSize(10, 10));
    }
    // The skin is read once, at construction, so a form that is already open keeps its line
    // colours.
    const bool dark = NXGUI::NxSetting::GetInstance()->ReadValue("SkinStyle", "SkinFolder", QString()).toString() ==
                      "Dark";
    for (const char* name : {"line", "line_2", "line_3", "line_4"})
        if (auto* pLine = findChild<QFrame*>(name))
            pLine->setStyleSheet(dark ? QString("QFrame#%1 {color: #626262;}").arg(name)
                                      : QString("QFrame#%1 {color: rgb(227, 227, 227);}").arg(name));
    // Ties each on_<object name>_<signal> slot to the child of that name, so it must follow
    // BuildForm. Renaming a control there without renaming its slot silently breaks the
    // connection.
    QMetaObject::connectSlotsByName(this);
}

// Places everything at fixed coordinates on a form 370 high. line_3 and the three buttons lie
// below that edge, at 540 and 560, and setOSDInfo hides the buttons.
void SubTitleSettingWidget::BuildForm()
{
    setObjectName("SubTitleSettingWidget");
    setWindowTitle("SubTitleSettingWidget");
    resize(528, 370);
    MakeLabel(this, "label_2", tr("Show"), QRect(10, 10, 70, 25));
    m_pBtnShow = new NXGUI::NxSwitchButton(this);
    m_pBtnShow->setObjectName("btnShow");
    m_pBtnShow->setGeometry(90, 15, 30, 15);
    MakeLine(this, "line", QRect(-11, 35, 621, 20), QFrame::Plain);
    MakeLabel(this, "label_14", tr("TV Wall"), QRect(10, 50, 70, 25));
    m_pComboTVWall = MakeCombo(this, "comboTVWall", QRect(90, 50, 181, 25));
    MakeLabel(this, "label", tr("Type"), QRect(280, 50, 50, 25));
    m_pComboType = MakeCombo(this, "comboType", QRect(340, 50, 161, 25));
    MakeLabel(this, "label_3", tr("Text"), QRect(10, 85, 70, 25));
    m_pEditText = new QTextEdit(this);
    m_pEditText->setObjectName("editText");
    m_pEditText->setGeometry(90, 85, 411, 50);
    // Pasted text loses its formatting, since the caption keeps plain text only.
    m_pEditText->setAcceptRichText(false);
    MakeLabel(this, "label_17", tr("Width"), QRect(10, 145, 70, 25));
    m_pEditWidth = MakeEdit(this, "editWidth", QRect(90, 145, 50, 25));
    MakeLabel(this, "label_18", tr("Height"), QRect(150, 145, 50, 25));
    m_pEditHeight = MakeEdit(this, "editHeight", QRect(210, 145, 50, 25));
    MakeLabel(this, "label_15", tr("Left"), QRect(270, 145, 50, 25));
    m_pEditX = MakeEdit(this, "editX", QRect(330, 145, 50, 25));
    MakeLabel(this, "label_16", tr("Top"), QRect(390, 145, 50, 25));
    m_pEditY = MakeEdit(this, "editY", QRect(450, 145, 50, 25));
    MakeLine(this, "line_2", QRect(0, 170, 611, 16), QFrame::Plain);
    MakeLabel(this, "label_13", tr("Back color"), QRect(10, 190, 70, 25));
    m_pBtnBackColor = new ColorSelector(this);
    m_pBtnBackColor->setObjectName("btnBackColor");
    m_pBtnBackColor->setGeometry(90, 190, 60, 25);
    MakeLabel(this, "label_5", tr("Alpha"), QRect(210, 190, 80, 25));
    m_pSliderAlpha = new SliderEx(this);
    m_pSliderAlpha->setObjectName("sliderAlpha");
    m_pSliderAlpha->setGeometry(300, 187, 150, 30);
    m_pEditAlpha = MakeEdit(this, "editAlpha", QRect(460, 195, 40, 15));
    m_pEditAlpha->setMaximumWidth(40);
    MakeLabel(this, "label_6", tr("Font type"), QRect(10, 225, 70, 25));
    m_pComboFontType = MakeCombo(this, "comboFontType", QRect(90, 225, 110, 25));
    MakeLabel(this, "label_7", tr("Font size"), QRect(210, 225, 80, 25));
    m_pEditFontSize = MakeEdit(this, "editFontSize", QRect(300, 225, 60, 25));
    m_pEditFontSize->setMinimumWidth(40);
    MakeLabel(this, "label_4", tr("Font color"), QRect(10, 260, 70, 25));
    m_pBtnFontColor = new ColorSelector(this);
    m_pBtnFontColor->setObjectName("btnFontColor");
    m_pBtnFontColor->setGeometry(90, 260, 60, 25);
    MakeLabel(this, "label_8", tr("Font spacing"), QRect(210, 260, 80, 25));
    m_pComboFontSpacing = MakeCombo(this, "comboFontSpacing", QRect(300, 260, 100, 25));
    MakeLabel(this, "label_9", tr("Direction"), QRect(10, 295, 70, 25));
    m_pRadioHor = MakeRadio(this, "radioHor", QRect(90, 295, 27, 26), tr("Horizontal"));
    m_pRadioVer = MakeRadio(this, "radioVer", QRect(117, 295, 26, 26), tr("Vertical"));
    MakeLabel(this, "label_10", tr("Align"), QRect(210, 295, 80, 25));
    m_pRadioAlignLeft = MakeRadio(this, "radioAlignLeft", QRect(300, 295, 27, 26), tr("Align left"));
    m_pRadioAlignMid = MakeRadio(this, "radioAlignMid", QRect(327, 295, 27, 26), tr("Align middle"));
    m_pRadioAlignRight = MakeRadio(this, "radioAlignRight", QRect(354, 295, 26, 26), tr("Align right"));
    MakeLabel(this, "label_11", tr("Scroll Type"), QRect(10, 330, 70, 25));
    m_pComboScrollType = MakeCombo(this, "comboScrollType", QRect(90, 330, 110, 25));
    MakeLabel(this, "label_12", tr("Scroll Speed"), QRect(210, 330, 80, 25));
    m_pSliderScrollSpeed = new SliderEx(this);
    m_pSliderScrollSpeed->setObjectName("sliderScrollSpeed");
    m_pSliderScrollSpeed->setGeometry(300, 327, 160, 30);
    m_pEditScrollSpeed = MakeEdit(this, "editScrollSpeed", QRect(470, 335, 30, 15));
    m_pEditScrollSpeed->setMaximumWidth(40);
    MakeLine(this, "line_4", QRect(-40, 360, 611, 16), QFrame::Plain);
    MakeLine(this, "line_3", QRect(0, 540, 611, 16), QFrame::Sunken);
    m_pBtnModify = new QPushButton(tr("OK"), this);
    m_pBtnModify->setObjectName("btnModify");
    m_pBtnModify->setGeometry(330, 560, 75, 23);
    m_pBtnOK = new QPushButton(tr("OK"), this);
    m_pBtnOK->setObjectName("btnOK");
    m_pBtnOK->setGeometry(410, 560, 75, 23);
    m_pBtnCancel = new QPushButton(tr("Cancel"), this);
    m_pBtnCancel->setObjectName("btnCancel");
    m_pBtnCancel->setGeometry(500, 560, 75, 23);
}

// Gives null for a value outside 0 to 2, so callers have to test the result; setOSDInfo then
// leaves all three buttons as they are.
QRadioButton* SubTitleSettingWidget::AlignRadio(int align) const
{
    return align == 0 ? m_pRadioAlignLeft : align == 1 ? m_pRadioAlignMid : align == 2 ? m_pRadioAlignRight : nullptr;
}

QString SubTitleSettingWidget::NoPixelSizeText()
{
    return tr("The screen's size in pixels is unknown: the caption cannot be placed.");
}

// Works from the stored caption, not from what the edits show, so it can be repeated for another
// size without adding up rounding errors, but it discards positions typed since.
void SubTitleSettingWidget::FillPosition(int width, int height)
{
    const Panolink::TVWallRect_t& r = m_caption.backRect;
    // The edits are set one after another, so a limit check in between would pair a new value with
    // an old one and change it. The flag holds the checks off until all four are set.
    m_bReact = false;
    m_pEditX->setText(QString::number(Scale(r.left, width, kUnits)));
    m_pEditY->setText(QString::number(Scale(r.top, height, kUnits)));
    m_pEditWidth->setText(QString::number(Scale(r.right - r.left, width, kUnits)));
    m_pEditHeight->setText(QString::number(Scale(r.bottom - r.top, height, kUnits)));
    m_bReact = true;
}

// Meant for a newly built form: the combo entries are appended, not replaced, so a second call
// would list them twice.
void SubTitleSettingWidget::setOSDInfo(const Panolink::OSDInfo_t& caption, bool addMode,
                                       const DeviceMgr::tagDecoderAbility& ability)
{
    (void)addMode;
    m_caption = caption;
    // Has to be stored before the type combo gets its first entry: that selects index 0 and runs
    // on_comboType_currentIndexChanged, which reads supportScrollOSD.
    m_ability = ability;
    m_pComboType->addItem(tr("Text"));
    if (ability.supportTimeOSD)
        m_pComboType->addItem(tr("Time"));
    for (const std::string& font : ability.fontTypes) {
        const QString name = QString::fromLocal8Bit(font.c_str());
        // The decoder's own name travels as item data, because the visible text may be translated
        // and getOSDInfo must return the original.
        m_pComboFontType->addItem(FontDisplayName(name), name);
    }
    // The direction code is kept as item data, since the position in the combo depends on what is
    // offered: with only left and up, entries 0 and 1 stand for codes 1 and 3.
    const struct {
        bool offered;
        const char* text;
        int direction;
    } directions[] = {{ability.supportScrollRight, QT_TR_NOOP("To Right"), 0},
                      {ability.supportScrollLeft, QT_TR_NOOP("To Left"), 1},
                      {ability.supportScrollDown, QT_TR_NOOP("Down"), 2},
                      {ability.supportScrollUp, QT_TR_NOOP("Up"), 3}};
    for (const auto& d : directions)
        if (d.offered)
            m_pComboScrollType->addItem(tr(d.text), d.direction);
    m_pBtnShow->setToggle(caption.enable, false);
    m_pBtnBackColor->setColor(
        QColor(caption.backColor[0], caption.backColor[1], caption.backColor[2], caption.backColor[3]));
    m_pBtnFontColor->setColor(
        QColor(caption.fontColor[0], caption.fontColor[1], caption.fontColor[2], caption.fontColor[3]));
    // Searches by display name. When the decoder does not list the caption's font, the combo stays
    // on its first entry, and getOSDInfo returns that one.
    const int font = m_pComboFontType->findText(FontDisplayName(QString::fromLocal8Bit(caption.fontType.c_str())));
    if (font >= 0)
        m_pComboFontType->setCurrentIndex(font);
    // Only the whole part is looked up, so 2.5 selects 2; a spacing above 5 leaves the first
    // entry, 0.
    const int spacing = m_pComboFontSpacing->findText(QString::number(static_cast<int>(caption.fontSpacing)));
    if (spacing >= 0)
        m_pComboFontSpacing->setCurrentIndex(spacing);
    m_pEditText->setPlainText(QString::fromLocal8Bit(caption.text.c_str()));
    FillPosition(kFillWidth, kFillHeight);
    m_pEditFontSize->setText(QString::number(caption.fontSize));
    // The record has no direction field that is used here: a line break in the text is what marks
    // it as vertical. setChecked does not emit clicked, so the text is not rewritten.
    if (caption.text.find('\n') != std::string::npos)
        m_pRadioVer->setChecked(true);
    else
        m_pRadioHor->setChecked(true);
    // For a time caption this runs the type slot, which replaces the text and resets the
    // scrolling. The scroll values are therefore set further down, after it.
    m_pComboType->setCurrentIndex(caption.type != 0 ? 1 : 0);
    if (QRadioButton* pAlign = AlignRadio(caption.alignment))
        pAlign->setChecked(true);
    m_pEditAlpha->setValidator(new QIntValidator(0, ability.maxOSDAlpha, m_pEditAlpha));
    m_pSliderAlpha->setRange(0, ability.maxOSDAlpha);
    // With a maximum of 1 the control is a two-way choice: 0 stands for the decoder's default
    // alpha and 1 for any other value. getOSDInfo turns 0 back into the default and 1 into alpha
    // 0.
    const int alpha = ability.maxOSDAlpha == 1 ? (caption.backColor[3] == ability.defaultOSDAlpha ? 0 : 1)
                                               : caption.backColor[3];
    m_pEditAlpha->setText(QString::number(alpha));
    m_pSliderAlpha->setValue(alpha);
    m_pEditScrollSpeed->setText(QString::number(caption.rollSpeed));
    m_pSliderScrollSpeed->setValue(caption.rollSpeed);
    // findData gives -1 for a direction the decoder does not offer; the combo then shows no
    // choice, and getOSDInfo reports code 0.
    m_pComboScrollType->setCurrentIndex(m_pComboScrollType->findData(static_cast<int>(caption.rollType)));
    if (!ability.supportScrollOSD)
        for (QWidget* w : std::initializer_list<QWidget*>{m_pComboScrollType, m_pEditScrollSpeed, m_pSliderScrollSpeed})
            w->setEnabled(false);
    if (caption.type != 0)
        for (QWidget* w : std::initializer_list<QWidget*>{m_pEditText, m_pEditScrollSpeed, m_pSliderScrollSpeed,
                                                          m_pComboScrollType, m_pRadioVer, m_pRadioHor})
            w->setEnabled(false);
    m_pBtnOK->hide();
    m_pBtnModify->hide();
    m_pBtnCancel->hide();
}

void SubTitleSettingWidget::setScreens(const std::vector<PanelScreen_t>& screens)
{
    for (const PanelScreen_t& s : screens) {
        // The size goes in before the combo entry, because adding the first entry selects it and
        // runs the block slot, which looks up the size by the same index.
        m_screenSizes.push_back(QRect(0, 0, s.width, s.height));
        m_pComboTVWall->addItem(QString::fromLocal8Bit(s.screen.name.c_str()),
                                QString::fromLocal8Bit(s.screen.compositeId.c_str()));
    }
    if (screens.empty())
        return;
    // That slot may already have trimmed the edits against the first block, so they are filled
    // again from the stored caption, now in this block's pixels.
    const QSize size = SelectedSize();
    FillPosition(size.width(), size.height());
}

// Gives 0 x 0 when no block is selected. The limit checks then reduce any typed position to 0, and
// sltOKBtnClicked refuses to close.
QSize SubTitleSettingWidget::SelectedSize() const
{
    const int index = m_pComboTVWall->currentIndex();
    if (index < 0 || index >= static_cast<int>(m_screenSizes.size()))
        return QSize(0, 0);
    return m_screenSizes[index].size();
}

QString SubTitleSettingWidget::currentCompositeId() const
{
    return m_pComboTVWall->currentIndex() < 0 ? QString() : m_pComboTVWall->currentData().toString();
}

// Starts from a fresh record, so whatever the stored caption holds that has no control on this
// form is not carried over.
Panolink::OSDInfo_t SubTitleSettingWidget::getOSDInfo() const
{
    Panolink::OSDInfo_t out;
    out.enable = m_pBtnShow->isToggled();
    const QColor font = m_pBtnFontColor->getColor();
    out.fontColor[0] = font.red();
    out.fontColor[1] = font.green();
    out.fontColor[2] = font.blue();
    out.fontColor[3] = font.alpha();
    const QColor back = m_pBtnBackColor->getColor();
    out.backColor[0] = back.red();
    out.backColor[1] = back.green();
    out.backColor[2] = back.blue();
    // The back colour's alpha comes from the edit; the alpha of the colour button itself is
    // ignored.
    const int alpha = m_pEditAlpha->text().toInt();
    out.backColor[3] = m_ability.maxOSDAlpha == 1 ? (alpha == 0 ? m_ability.defaultOSDAlpha : 0) : alpha;
    const QSize size = SelectedSize();
    const int x = m_pEditX->text().toInt();
    const int y = m_pEditY->text().toInt();
    const int w = m_pEditWidth->text().toInt();
    const int h = m_pEditHeight->text().toInt();
    // Scales the far edge x + w, not the width alone. On a block 1920 wide, x 100 and w 200 give
    // 427 and 1280, which FillPosition shows as 100 and 200 again.
    const Panolink::TVWallRect_t rect{Scale(x, kUnits, size.width()), Scale(y, kUnits, size.height()),
                                      Scale(x + w, kUnits, size.width()), Scale(y + h, kUnits, size.height())};
    out.fontRect = rect;
    out.backRect = rect;
    const int speed = m_pEditScrollSpeed->text().toInt();
    // Scrolling has no switch of its own: speed 0 means a still caption.
    out.rolling = speed != 0;
    out.rollType = static_cast<unsigned char>(m_pComboScrollType->currentIndex() < 0
                                                  ? 0
                                                  : m_pComboScrollType->currentData().toInt());
    out.rollSpeed = static_cast<unsigned char>(speed);
    out.fontSize = static_cast<unsigned char>(m_pEditFontSize->text().toInt());
    out.alignment = m_pRadioAlignLeft->isChecked() ? 0
                    : m_pRadioAlignMid->isChecked() ? 1
                    : m_pRadioAlignRight->isChecked() ? 2
                                                      : 0;
    // Any choice but the first entry is written as type 2, whatever non-zero type the caption came
    // with.
    out.type = m_pComboType->currentIndex() == 0 ? 0 : 2;
    out.text = m_pEditText->toPlainText().toLocal8Bit().toStdString();
    out.fontSpacing = m_pComboFontSpacing->currentText().toFloat();
    out.fontType = m_pComboFontType->currentData().toString().toLocal8Bit().toStdString();
    return out;
}

// sgClose is emitted only after both checks pass; on a refusal the operator gets a notice and the
// form keeps its contents.
void SubTitleSettingWidget::sltOKBtnClicked()
{
    if (NXGUI::CommonFun::IsQStrEmpty(m_pEditText->toPlainText())) {
        NotifyManager::addNotify(tr("Caption can't be empty"), 1);
        return;
    }
    const QSize size = SelectedSize();
    if (size.width() <= 0 || size.height() <= 0) {
        NotifyManager::addNotify(NoPixelSizeText(), 1);
        return;
    }
    emit sgClose();
}

// Slider and edit write to each other. The exchange ends because a line edit emits textChanged
// only when its text really changes.
void SubTitleSettingWidget::on_sliderAlpha_valueChanged(int value)
{
    m_pEditAlpha->setText(QString::number(value));
}

void SubTitleSettingWidget::on_sliderScrollSpeed_valueChanged(int value)
{
    m_pEditScrollSpeed->setText(QString::number(value));
}

void SubTitleSettingWidget::on_editAlpha_textChanged(const QString& text)
{
    m_pSliderAlpha->setValue(text.toInt());
}

void SubTitleSettingWidget::on_editScrollSpeed_textChanged(const QString& text)
{
    m_pSliderScrollSpeed->setValue(text.toInt());
}

void SubTitleSettingWidget::on_radioHor_clicked()
{
    QString text = m_pEditText->toPlainText();
    text.remove('\n');
    m_pEditText->setPlainText(text);
}

// The added breaks count towards the byte limit: 200 ASCII letters become 399 bytes, which
// on_editText_textChanged then cuts.
void SubTitleSettingWidget::on_radioVer_clicked()
{
    m_pEditText->setPlainText(Vertical(m_pEditText->toPlainText()));
}

void SubTitleSettingWidget::on_comboType_currentIndexChanged(int index)
{
    if (index != 0) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_pEditText, m_pEditScrollSpeed, m_pSliderScrollSpeed,
                                                          m_pComboScrollType, m_pRadioVer, m_pRadioHor})
            w->setEnabled(false);
        // The text is replaced, so it also passes the empty check on OK. Switching back to text
        // leaves this word in the edit and the speed at 0.
        m_pEditText->setPlainText(tr("Time"));
        m_pSliderScrollSpeed->setValue(0);
        m_pComboScrollType->setCurrentIndex(0);
        return;
    }
    m_pEditText->setEnabled(true);
    // Without this test, returning to text would enable scrolling on a decoder that has none.
    if (m_ability.supportScrollOSD)
        for (QWidget* w : std::initializer_list<QWidget*>{m_pEditScrollSpeed, m_pSliderScrollSpeed, m_pComboScrollType})
            w->setEnabled(true);
    m_pRadioVer->setEnabled(true);
    m_pRadioHor->setEnabled(true);
}

void SubTitleSettingWidget::on_editText_textChanged()
{
    const QString text = m_pEditText->toPlainText();
    // Bytes are counted, not characters: where a character takes two bytes, 130 of them make 260
    // and are cut, while 129 pass.
    if (text.toLocal8Bit().size() < kTextByteLimit)
        return;
    // One cut to the longest text below the limit, on a character boundary.
    const int cursor = m_pEditText->textCursor().position();
    const QString cut = NXGUI::CommonFun::GetLocal8BitValidByteLenString(text, kTextByteLimit - 1);
    // Runs this slot once more, which returns at once because the text is now short enough. It
    // also moves the cursor to the start, hence the position saved before.
    m_pEditText->setPlainText(cut);
    QTextCursor place = m_pEditText->textCursor();
    place.setPosition(std::min(cursor, static_cast<int>(cut.size())));
    m_pEditText->setTextCursor(place);
}

// Also covers values set by code, which the validator does not see: a caption of size 120 opens as
// 100.
void SubTitleSettingWidget::on_editFontSize_textChanged(const QString& text)
{
    if (text.toInt() > 100)
        m_pEditFontSize->setText("100");
}

// Keeps start + extent within the limit, and the edit just changed wins. With limit 1920 and width
// 500, typing x 1600 trims the width to 320; with x 1600, typing width 500 moves x to 1420.
void SubTitleSettingWidget::CheckAxis(QLineEdit* start, QLineEdit* extent, int limit, bool startChanged)
{
    QLineEdit* changed = startChanged ? start : extent;
    QLineEdit* other = startChanged ? extent : start;
    const int value = changed->text().toInt();
    if (value > limit)
        changed->setText(QString::number(limit));
    else if (value + other->text().toInt() > limit)
        other->setText(QString::number(limit - value));
}

void SubTitleSettingWidget::on_editX_textChanged(const QString&)
{
    if (m_bReact)
        CheckAxis(m_pEditX, m_pEditWidth, SelectedSize().width(), true);
}

void SubTitleSettingWidget::on_editY_textChanged(const QString&)
{
    if (m_bReact)
        CheckAxis(m_pEditY, m_pEditHeight, SelectedSize().height(), true);
}

void SubTitleSettingWidget::on_editWidth_textChanged(const QString&)
{
    if (m_bReact)
        CheckAxis(m_pEditX, m_pEditWidth, SelectedSize().width(), false);
}

void SubTitleSettingWidget::on_editHeight_textChanged(const QString&)
{
    if (m_bReact)
        CheckAxis(m_pEditY, m_pEditHeight, SelectedSize().height(), false);
}

// The pixel numbers are kept and only trimmed, not rescaled to the new block. Going to a block
// 1280 wide with x 1000 and width 800 leaves x and cuts the width to 280.
void SubTitleSettingWidget::on_comboTVWall_currentIndexChanged(int)
{
    if (!m_bReact)
        return;
    const QSize size = SelectedSize();
    CheckAxis(m_pEditX, m_pEditWidth, size.width(), true);
    CheckAxis(m_pEditY, m_pEditHeight, size.height(), true);
    CheckAxis(m_pEditX, m_pEditWidth, size.width(), false);
    CheckAxis(m_pEditY, m_pEditHeight, size.height(), false);
}
