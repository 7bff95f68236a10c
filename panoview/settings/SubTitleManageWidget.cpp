/*
 * Lists the captions of one block in a pop-up table and lets the user add, edit, delete and switch
 * them. The widget works on its own copy of the scenes: the combo box gives a block's id, the id
 * finds the scene, and the table is rebuilt from that scene's captions. Row controls carry their
 * row number, which is also the caption's index, so the table must be rebuilt whenever the list
 * changes length. Edits, deletes and switches change the copy and then emit a signal, while an
 * added caption is only signalled. setScreens and setOSDList may come in either order, as both
 * rebuild the table.
 */
#include "SubTitleManageWidget.h"

#include "SubTitleSettingWidget.h"
#include "canvas/CaptionRecords.h"
#include "page/QTvWallWidget.h"

#include <formkit/dialogs/EscapeCancels.h>
#include <formkit/dialogs/NxCustomDialog.h>
#include <formkit/dialogs/ReturnPresses.h>
#include <formkit/feedback/NotifyManager.h>
#include <formkit/inputs/NxCheckBox.h>
#include <formkit/inputs/NxSwitchButton.h>
#include <formkit/menus/NxComboBox.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

using NXGUI::NxSwitchButton;
using Panolink::OSDInfo_t;

namespace {

enum Column {
    kIndex,
    kText,
    kOperation
};

// Caption regions count the block's full width and full height as 8192 units each, whatever its
// size in pixels.
constexpr int kUnits = 8192;

QTableWidgetItem* MakeItem(const QString& text)
{
    auto* pItem = new QTableWidgetItem(text);
    pItem->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return pItem;
}

QPushButton* MakeToolButton(QWidget* parent, const char* name, const QRect& geometry, const QString& tip)
{
    auto* pButton = new QPushButton(parent);
    pButton->setObjectName(name);
    pButton->setGeometry(geometry);
    // Fixed as well as placed: in a table cell a layout decides the position, and the fixed size
    // stops it from stretching the button.
    pButton->setFixedSize(geometry.size());
    pButton->setFocusPolicy(Qt::NoFocus);
    pButton->setToolTip(tip);
    return pButton;
}

} // namespace

SubTitleManageWidget::SubTitleManageWidget(QWidget* parent) : QFrame(parent)
{
    setObjectName("SubTitleManageWidget");
    setWindowTitle("SubTitleManageWidget");
    setWindowFlags(Qt::Popup);
    resize(535, 337);
    m_pTable = new QTableWidget(this);
    m_pTable->setObjectName("tableWidget");
    m_pTable->setGeometry(-2, 47, 541, 291);
    auto* pLabel = new QLabel(tr("TV Wall"), this);
    pLabel->setObjectName("label");
    pLabel->setGeometry(0, 16, 60, 16);
    pLabel->setFixedSize(60, 16);
    pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pComboBox = new NXGUI::NxComboBox(this);
    m_pComboBox->setObjectName("comboBox");
    m_pComboBox->setGeometry(82, 11, 160, 26);
    m_pComboBox->setFixedSize(160, 26);
    m_pComboBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pBtnAdd = MakeToolButton(this, "btnAdd", QRect(500, 14, 16, 16), tr("Add"));
    m_pBtnShowSel = MakeToolButton(this, "btnShowSel", QRect(483, 17, 14, 14), QString());
    m_pBtnShowSel->hide();
    m_pBtnDeleteSel = MakeToolButton(this, "btnDeleteSel", QRect(460, 10, 16, 16), QString());
    m_pBtnDeleteSel->hide();

    WallSettings::SetUpTable(m_pTable, {tr("Index"), tr("Text"), tr("Operation")});
    m_pTable->setColumnWidth(kIndex, 82);
    m_pTable->setColumnWidth(kText, 340);
    m_pCheckAll = new NXGUI::NxCheckBox(m_pTable);
    m_pCheckAll->setObjectName("cbxCheckAll");
    m_pCheckAll->setGeometry(4, 5, 15, 15);
    // The form's select-all controls: kept hidden, as no operation uses them.
    m_pCheckAll->hide();

    m_colours = Panoview::RowColorsOfSkin();
    Panoview::ApplyRowColors(m_pTable, m_colours);
    m_pHover = new WallSettings::TableRowHover(m_pTable, kOperation, m_colours);
    // Connects the on_<object name>_<signal> slots, so it must come after the button, the combo
    // box and the table have their names. The buttons in the rows are made later and are connected
    // by hand.
    QMetaObject::connectSlotsByName(this);
}

void SubTitleManageWidget::setScreens(const std::vector<PanelScreen_t>& screens,
                                      const DeviceMgr::tagDecoderAbility& ability)
{
    m_ability = ability;
    m_vecScreens = screens;
    // Clearing and filling change the current index, and each change would rebuild the table from
    // a half-filled list. The signals are blocked and the table is rebuilt once at the end.
    m_pComboBox->blockSignals(true);
    m_pComboBox->clear();
    // One entry per screen, in the same order, so that SelectedScreen can use the combo index for
    // m_vecScreens.
    for (const PanelScreen_t& s : screens)
        m_pComboBox->addItem(QString::fromLocal8Bit(s.screen.name.c_str()),
                             QString::fromLocal8Bit(s.screen.compositeId.c_str()));
    m_pComboBox->blockSignals(false);
    if (m_pComboBox->count() > 0)
        m_pComboBox->setCurrentIndex(0);
    refreshTable();
}

void SubTitleManageWidget::setOSDList(const std::vector<Panolink::TVWallScene_t>& scenes)
{
    m_vecScenes = scenes;
    refreshTable();
}

QString SubTitleManageWidget::SelectedCompositeId() const
{
    return m_pComboBox->currentIndex() < 0 ? QString() : m_pComboBox->currentData().toString();
}

const PanelScreen_t* SubTitleManageWidget::SelectedScreen() const
{
    const int index = m_pComboBox->currentIndex();
    return index >= 0 && index < static_cast<int>(m_vecScreens.size()) ? &m_vecScreens[index] : nullptr;
}

// Found by id, as nothing ties the order of the scenes to that of the combo box. Null if the block
// has no scene. The pointer leads into m_vecScenes and is no longer valid once setOSDList replaces
// the list.
Panolink::TVWallScene_t* SubTitleManageWidget::SelectedScene()
{
    if (m_pComboBox->count() == 0)
        return nullptr;
    const QString compositeId = SelectedCompositeId();
    for (Panolink::TVWallScene_t& scene : m_vecScenes)
        if (QString::fromLocal8Bit(scene.compositeId.c_str()) == compositeId)
            return &scene;
    return nullptr;
}

void SubTitleManageWidget::refreshTable()
{
    // From the last row up, so that a removal does not shift the rows still to be removed.
    for (int row = m_pTable->rowCount() - 1; row >= 0; --row)
        m_pTable->removeRow(row);
    // The row the hover may remember is gone; this comes before the early return so that an empty
    // table is reset too.
    m_pHover->Reset();
    const Panolink::TVWallScene_t* pScene = SelectedScene();
    if (!pScene)
        return;
    for (size_t i = 0; i < pScene->captions.size(); ++i)
        addCaptionRow(static_cast<int>(i), pScene->captions[i]);
}

void SubTitleManageWidget::addCaptionRow(int index, const OSDInfo_t& caption)
{
    const int row = m_pTable->rowCount();
    m_pTable->insertRow(row);
    // Shown from 1, while the caption's index from 0 is kept in the item's user data.
    QTableWidgetItem* pIndex = MakeItem(QString::number(row + 1));
    pIndex->setData(Qt::UserRole, index);
    m_pTable->setItem(row, kIndex, pIndex);
    m_pTable->setItem(row, kText, MakeItem(QString::fromLocal8Bit(caption.text.c_str())));
    m_pTable->setItem(row, kOperation, MakeItem(QString()));
    auto* pCell = new QWidget();
    auto* pLayout = new QHBoxLayout(pCell);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addStretch();
    auto* pEdit = MakeToolButton(pCell, "btnEdit", QRect(0, 0, 14, 14), tr("Edit"));
    auto* pDelete = MakeToolButton(pCell, "btnDelete", QRect(0, 0, 14, 14), tr("Delete"));
    auto* pSwitch = new NxSwitchButton(pCell);
    pSwitch->setObjectName("btnEnable");
    pSwitch->setFixedSize(30, 15);
    // Set before toggled is connected, so that showing the stored state is not taken for a click
    // of the user and sent out.
    pSwitch->setToggle(caption.enable, false);
    pLayout->addWidget(pEdit);
    pLayout->addSpacing(5);
    pLayout->addWidget(pDelete);
    pLayout->addSpacing(5);
    pLayout->addWidget(pSwitch);
    pLayout->addStretch();
    // SenderRow reads this property to tell which row a click came from, since the rows share the
    // same three slots.
    for (QWidget* control : std::initializer_list<QWidget*>{pEdit, pDelete, pSwitch})
        control->setProperty("TableRow", row);
    connect(pEdit, &QPushButton::clicked, this, &SubTitleManageWidget::sltEditBtnClicked);
    connect(pDelete, &QPushButton::clicked, this, &SubTitleManageWidget::sltDeleteBtnClicked);
    connect(pSwitch, &NxSwitchButton::toggled, this, &SubTitleManageWidget::sltEnableBtnToggled);
    // The cell has no parent until here; the table takes ownership and deletes it with the row.
    m_pTable->setCellWidget(row, kOperation, pCell);
    m_pHover->Watch(pCell);
}

QWidget* SubTitleManageWidget::OperationCell(int row, const char* name) const
{
    // The object names repeat in each row, so the search starts at this row's cell. A row without
    // a cell gives null, which the casts in the callers pass on.
    QWidget* pCell = m_pTable->cellWidget(row, kOperation);
    return pCell ? pCell->findChild<QWidget*>(name) : nullptr;
}

QPushButton* SubTitleManageWidget::EditButton(int row) const
{
    return qobject_cast<QPushButton*>(OperationCell(row, "btnEdit"));
}

QPushButton* SubTitleManageWidget::DeleteButton(int row) const
{
    return qobject_cast<QPushButton*>(OperationCell(row, "btnDelete"));
}

NxSwitchButton* SubTitleManageWidget::EnableSwitch(int row) const
{
    return qobject_cast<NxSwitchButton*>(OperationCell(row, "btnEnable"));
}

// The caption a new entry starts from. The fixed regions set first stay in use if there is no
// screen, it has no outputs, or its size in pixels is not positive.
OSDInfo_t SubTitleManageWidget::DefaultCaption(const PanelScreen_t* screen, const DeviceMgr::tagDecoderAbility& ability)
{
    OSDInfo_t caption;
    caption.enable = true;
    const int fontColor[4] = {255, 0, 0, 255};
    std::copy(fontColor, fontColor + 4, caption.fontColor);
    caption.backColor[0] = 255;
    caption.backColor[1] = 255;
    caption.backColor[2] = 255;
    caption.backColor[3] = ability.maxOSDAlpha == 1 ? ability.defaultOSDAlpha : 0;
    caption.fontRect = {0, 0, 800, 200};
    caption.backRect = {0, 0, 3000, 1000};
    caption.fontSize = 80;
    caption.text = "欢迎领导光临指导";
    caption.fontSpacing = 10.0f;
    caption.fontType = "Monaco";
    if (screen && !screen->screen.outputs.empty() && screen->width > 0 && screen->height > 0) {
        // Half the width and a quarter of the height of the block's first output.
        const Panolink::TVWallOutput_t& first = screen->screen.outputs.front();
        // In 64 bits: an output of more than 262,143 pixels would overflow an int.
        const long long right = static_cast<long long>(first.stateValue1) * kUnits / screen->width / 2;
        const long long bottom = static_cast<long long>(first.stateValue2) * kUnits / screen->height / 4;
        // An output much larger than its block would reach past the edge: three times the width
        // gives 12288, which is cut to 8192.
        const int r = static_cast<int>(std::clamp<long long>(right, 0, kUnits));
        const int b = static_cast<int>(std::clamp<long long>(bottom, 0, kUnits));
        caption.fontRect = {0, 0, r, b};
        caption.backRect = {0, 0, r, b};
    }
    return caption;
}

// Runs the editor in a modal dialog for the selected block. True only when the dialog was
// accepted; otherwise out and compositeId are left as they were, so callers must not use them.
bool SubTitleManageWidget::RunEditor(const OSDInfo_t& caption, bool adding, OSDInfo_t* out, QString* compositeId)
{
    const PanelScreen_t* pScreen = SelectedScreen();
    // A block whose size in pixels is unknown: its regions cannot be set.
    if (!pScreen || !SubTitleSettingWidget::HasPixelSize(*pScreen)) {
        NotifyManager::addNotify(SubTitleSettingWidget::NoPixelSizeText(), 1);
        return false;
    }
    // A pop-up holds the mouse and keys: it goes before the dialog comes.
    QWidget* pParent = parentWidget();
    hide();
    auto* pEditor = new SubTitleSettingWidget();
    pEditor->setOSDInfo(caption, adding, m_ability);
    pEditor->setScreens({*pScreen});
    NXGUI::NxCustomDialog dialog(NXGUI::NxCustomDialog::Ok | NXGUI::NxCustomDialog::Cancel, pParent,
                                 NXGUI::NxDialog::CloseButtonHint);
    dialog.setObjectName(adding ? "SubTitleAddDialog" : "SubTitleSettingDialog");
    dialog.SetTitle(adding ? tr("SubTitle Add") : tr("SubTitle Setting"));
    dialog.AddCentralWidget(pEditor);
    dialog.setFixedSize(530, 475);
    if (adding)
        dialog.SetButtonText(NXGUI::NxCustomDialog::Ok, tr("Add"));
    // OK is passed to the editor, and it is the editor's sgClose that is connected to accept. The
    // editor thus has its say before its values are taken.
    connect(&dialog, &NXGUI::NxCustomDialog::SignalOkButtonClicked, pEditor, &SubTitleSettingWidget::sltOKBtnClicked);
    connect(pEditor, &SubTitleSettingWidget::sgClose, &dialog, &QDialog::accept);
    NXGUI::PressOnReturn(&dialog, dialog.Button(NXGUI::NxCustomDialog::Ok));
    NXGUI::CancelOnEscape(&dialog);
    // exec runs an event loop of its own, so the scenes may be replaced before it returns.
    // Pointers into them must not be kept across this call.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *out = pEditor->getOSDInfo();
    *compositeId = pEditor->currentCompositeId();
    return true;
}

void SubTitleManageWidget::on_btnAdd_clicked()
{
    if (QTvWallWidget* pPage = QTvWallWidget::GetInstance())
        pPage->ResetToolButtons();
    if (m_pComboBox->count() == 0)
        return;
    OSDInfo_t caption;
    QString compositeId;
    // The copy is not changed here: the new caption appears in the table when setOSDList brings a
    // list that holds it.
    if (RunEditor(DefaultCaption(SelectedScreen(), m_ability), true, &caption, &compositeId))
        emit sgAddOSD(compositeId, caption);
}

// The row of the control whose signal is being handled, or -1 if there is no sender, no row
// property, no scene, or no caption at that row any more. It has to be called directly from the
// slot, while sender() is set.
int SubTitleManageWidget::SenderRow()
{
    const QVariant row = sender() ? sender()->property("TableRow") : QVariant();
    Panolink::TVWallScene_t* pScene = SelectedScene();
    if (!row.isValid() || !pScene || row.toInt() < 0 || row.toInt() >= static_cast<int>(pScene->captions.size()))
        return -1;
    return row.toInt();
}

void SubTitleManageWidget::sltEditBtnClicked()
{
    const int row = SenderRow();
    if (row < 0)
        return;
    // The dialog waits: the caption is named by its block and by what it was.
    const QString blockId = SelectedCompositeId();
    const OSDInfo_t before = SelectedScene()->captions[row];
    OSDInfo_t caption;
    QString compositeId;
    if (!RunEditor(before, false, &caption, &compositeId))
        return;
    // Looked up again after the dialog, by id and by the old content, as the row may now hold
    // another caption. Of several equal captions the first is changed. If none is left the copy
    // stays as it is, and the signal still goes out with both versions.
    for (Panolink::TVWallScene_t& scene : m_vecScenes) {
        if (QString::fromLocal8Bit(scene.compositeId.c_str()) != blockId)
            continue;
        for (OSDInfo_t& shown : scene.captions)
            if (CaptionRecords::SameCaption(shown, before)) {
                shown = caption;
                break;
            }
    }
    emit sgEditOSD(blockId, before, caption);
}

void SubTitleManageWidget::sltDeleteBtnClicked()
{
    const int row = SenderRow();
    if (row < 0)
        return;
    Panolink::TVWallScene_t* pScene = SelectedScene();
    // Erasing moves the later captions down: after deleting row 1 of three, the caption of row 2
    // is at index 1 while its buttons still say 2. The rebuild below numbers them anew.
    pScene->captions.erase(pScene->captions.begin() + row);
    emit sgDeleteOSD(SelectedCompositeId(), pScene->captions);
    refreshTable();
}

void SubTitleManageWidget::sltEnableBtnToggled(bool on)
{
    const int row = SenderRow();
    if (row < 0)
        return;
    Panolink::TVWallScene_t* pScene = SelectedScene();
    pScene->captions[row].enable = on;
    // The signal carries the block's whole caption list, so it serves for a switch as well as for
    // a delete. The table needs no rebuild, because the number and order of the rows are
    // unchanged.
    emit sgDeleteOSD(SelectedCompositeId(), pScene->captions);
}

void SubTitleManageWidget::on_comboBox_currentIndexChanged(int)
{
    // Reached when the current block changes outside setScreens, which blocks the signal and
    // rebuilds the table itself.
    refreshTable();
}

void SubTitleManageWidget::on_tableWidget_cellEntered(int row, int)
{
    m_pHover->Entered(row);
}
