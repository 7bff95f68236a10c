/*
 * Builds one row of the component page and keeps its binding in step with the combo box. The
 * constructor fills the box with the devices of the component's type and proposes one. Operator
 * picks, proposals and kept bindings then pass through slotCurrentIndexChanged, which asks the
 * page for the other rows' devices and either accepts the choice or puts the box back. ClearChoice
 * bypasses that check, since no device can clash with "无". An all-zero record stands for no device
 * throughout.
 */
#include "QComponentWidget.h"

#include "ComponentTypes.h"
#include "QComManagerWidget.h"
#include "page/ControllerNames.h"
#include "page/FormParts.h"
#include "page/SkinFolder.h"

#include <formkit/base/CommonFun.h>
#include <formkit/base/ShadowEffect.h>
#include <formkit/dialogs/NxMessageBox.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOption>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstring>

namespace {

// Device names are cut to the room the combo box gives its text, never below this.
constexpr int kNameWidth = 90;

// Asks the style for the text field's rectangle, so that arrow and frame are left out, and keeps 4
// pixels spare. A field of 120 pixels gives 116, while one of 80 gives the minimum of 90.
int NameRoom(QComboBox* box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    return qMax(kNameWidth, field.width() - 4);
}

QString Local8Bit(const char (&text)[32])
{
    // The length is bounded by the array because a text that fills all 32 bytes has no terminating
    // NUL.
    return QString::fromLocal8Bit(text, static_cast<int>(strnlen(text, sizeof text)));
}

QLabel* Caption(QWidget* parent, const char* name, int height)
{
    QLabel* label = Placed(new QLabel(parent), name, QRect(0, 5, 31, height));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// One line of the row's details: a caption, and its value beside it.
QWidget* DetailLine(QWidget* parent, const char* name, int y, const char* captionName, QLabel** caption,
                    const char* valueName, QLabel** value, int valueWidth)
{
    QWidget* line = Placed(new QWidget(parent), name, QRect(10, y, 171, 21));
    *caption = Caption(line, captionName, 12);
    *value = Placed(new QLabel(line), valueName, QRect(40, 5, valueWidth, 12));
    return line;
}

// The opened list shows each device's whole name with its controller's
// (the box itself shows it cut to its room).
constexpr int kWholeNameRole = Qt::UserRole + 1;

class WholeNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The whole name stands in for the shown text, never for an empty one.
        const QString whole = index.data(kWholeNameRole).toString();
        // Items without a whole name, such as "无", keep their own text.
        if (!whole.isEmpty() && !option->text.isEmpty())
            option->text = whole;
    }
};

AmbixDeviceInfo Zeroed()
{
    AmbixDeviceInfo info;
    // Clearing the whole record makes ID start with NUL, which is the test for "no device" in
    // Shows and slotCurrentIndexChanged.
    std::memset(&info, 0, sizeof info);
    return info;
}

} // namespace

void Ui::QComponentWidget::setupUi(QWidget* row)
{
    row->setObjectName("QComponentWidget");
    row->resize(270, 138);
    labelPic = Placed(new QLabel(row), "labelPic", QRect(28, 28, 50, 50));
    widget = Placed(new QWidget(row), "widget", QRect(80, 5, 191, 191));
    wgtType = DetailLine(widget, "wgtType", 10, "label", &label, "labelType", &labelType, 91);
    wgtID = DetailLine(widget, "wgtID", 36, "label_2", &label_2, "labelID", &labelID, 131);
    wgtIP = DetailLine(widget, "wgtIP", 62, "label_3", &label_3, "labelIP", &labelIP, 131);
    wgtBind = Placed(new QWidget(widget), "wgtBind", QRect(10, 90, 181, 31));
    label_4 = Caption(wgtBind, "label_4", 21);
    cbxDevice = Placed(new QComboBox(wgtBind), "cbxDevice", QRect(40, 5, 131, 22));
    // The value labels take the height their font needs (the form's 12 pixels
    // clip descenders of larger fonts).
    for (QLabel* value : {label, labelType, label_2, labelID, label_3, labelIP}) {
        const int height = qMax(value->height(), QFontMetrics(value->font()).height());
        // Moves the label up by half of what it grows, so the text stays centred on its line. For
        // a font 16 pixels high, a label at y 5 with height 12 goes to y 3 with height 16.
        value->setGeometry(value->x(), value->y() - (height - value->height()) / 2, value->width(), height);
    }
    retranslateUi(row);
}

void Ui::QComponentWidget::retranslateUi(QWidget* row)
{
    row->setWindowTitle(::QComponentWidget::tr("QComponentWidget"));
    label->setText(::QComponentWidget::tr("类型"));
    label_2->setText(::QComponentWidget::tr("ID"));
    label_3->setText(::QComponentWidget::tr("IP"));
    label_4->setText(::QComponentWidget::tr("绑定"));
}

QComponentWidget::QComponentWidget(const ComponentConfig& component, const std::vector<AmbixDeviceList>& deviceLists,
                                   const std::vector<AmbixDeviceInfo>& controllers,
                                   const std::map<int, int>& typeCounts, int rowIndex, QComManagerWidget* page)
    : QWidget(page), m_stComponent(component), m_vecDeviceLists(deviceLists), m_vecControllers(controllers),
      m_mapTypeCount(typeCounts), m_stBinding(Zeroed()), m_stCurrent(Zeroed()), m_nRowIndex(rowIndex), m_pPage(page)
{
    ui.setupUi(this);
    ui.cbxDevice->setView(new QListView(ui.cbxDevice));
    ui.cbxDevice->view()->setItemDelegate(new WholeNameDelegate(ui.cbxDevice->view()));
    connect(ui.cbxDevice, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QComponentWidget::slotCurrentIndexChanged);
    InitUi();
    m_pShadow = AttachTileShadow(this);
}

QComponentWidget::~QComponentWidget()
{
    // The shadow is not a child of the row, so the row has to delete it. If the page has destroyed
    // it first, the QPointer is null and the delete does nothing.
    delete m_pShadow.data();
}

void QComponentWidget::InitUi()
{
    const QString icon = GetTypeIcon(m_stComponent.nType);
    if (!icon.isEmpty()) {
        m_pixType = QPixmap(g_strSkinFolder + "/AMBIX/" + icon);
        ui.labelPic->setPixmap(m_pixType);
    }
    ui.labelType->setText(GetTypeDisplayName(m_stComponent.nType));
    if (NXGUI::CommonFun::GetSkinType() == NXGUI::SKIN_TYPE_DEFAULT)
        ui.cbxDevice->setStyleSheet("QComboBox{border:1px solid #cccccc;}");

    // The first item added to an empty combo box becomes current and would emit
    // currentIndexChanged. Signals stay blocked to the end of the method, and the proposal below
    // calls the slot directly instead.
    QSignalBlocker block(ui.cbxDevice);
    // "无" has to stay item 0, because ClearChoice and the fallback below select it by that index.
    // Its empty QVariant does not convert to a device, so it reads as the all-zero record.
    ui.cbxDevice->addItem(QString::fromLocal8Bit("无"), QVariant());
    const QString typeText = GetTypeText(m_stComponent.nType);
    for (const AmbixDeviceList& list : m_vecDeviceLists) {
        for (const AmbixDeviceInfo& entry : list) {
            // The record's type is a fixed field of 32 bytes, hence the bounded length. A
            // component with an unknown code has an empty type text and is offered no device, only
            // "无".
            if (typeText.isEmpty() || typeText != QLatin1String(entry.type, static_cast<int>(strnlen(entry.type, 32))))
                continue;
            AddDevice(entry, ControllerNames::Page().DeviceName(entry));
        }
    }
    if (ui.cbxDevice->count() > 1) {
        // The page hands the counts from row to row, so rows of one type propose successive
        // devices. With two devices the box holds three items: the first row takes item 1, the
        // second item 2, and the third gets count 3, which is past the end, and falls back to "无".
        const int count = ++m_mapTypeCount[m_stComponent.nType];
        // The page adds a row to its list only after constructing it, so the check for duplicates
        // sees just the earlier rows here.
        slotCurrentIndexChanged(count < ui.cbxDevice->count() ? count : 0);
    }
}

int QComponentWidget::AddDevice(const AmbixDeviceInfo& entry, const QString& tip)
{
    const QString whole = ControllerNames::Page().DeviceName(entry);
    // Measured in the font the skin gives the box.
    ui.cbxDevice->ensurePolished();
    const QFontMetrics metrics(ui.cbxDevice->font());
    // The item carries a copy of the whole record, from which the selection, the binding and the
    // comparisons are later read back.
    ui.cbxDevice->addItem(ControllerNames::Fit(metrics, whole, NameRoom(ui.cbxDevice)), QVariant::fromValue(entry));
    const int index = ui.cbxDevice->count() - 1;
    ui.cbxDevice->setItemData(index, tip, Qt::ToolTipRole);
    ui.cbxDevice->setItemData(index, whole, kWholeNameRole);
    // The opened list is as wide as its widest whole name.
    QAbstractItemView* list = ui.cbxDevice->view();
    const int needed = metrics.horizontalAdvance(whole) + 2 * metrics.averageCharWidth() +
                       list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The width only grows, so a short name added later does not narrow the list.
    list->setMinimumWidth(qMax(list->minimumWidth(), needed));
    return index;
}

// Reads the record out of the current item into m_stCurrent and returns a pointer to that member.
// The next call overwrites it, so callers must copy what they want to keep, and the pointer must
// not outlive the row.
AmbixDeviceInfo* QComponentWidget::GetCurrentDevice()
{
    const QVariant data = ui.cbxDevice->currentData();
    m_stCurrent = data.canConvert<AmbixDeviceInfo>() ? data.value<AmbixDeviceInfo>() : Zeroed();
    return &m_stCurrent;
}

bool QComponentWidget::SelectDevice(const AmbixDeviceInfo* info)
{
    for (int i = 0; i < ui.cbxDevice->count(); ++i) {
        const QVariant data = ui.cbxDevice->itemData(i);
        if (!data.canConvert<AmbixDeviceInfo>())
            continue;
        const AmbixDeviceInfo entry = data.value<AmbixDeviceInfo>();
        if (entry.deviceId == info->deviceId && std::strncmp(entry.ID, info->ID, sizeof entry.ID) == 0) {
            // A change of index emits the signal that runs slotCurrentIndexChanged, which may
            // still refuse the device and restore the former choice. The result of true therefore
            // says that the box offers the device, not that it is now bound.
            ui.cbxDevice->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

// Adds the missing device as an extra item and chooses it. The note and tool tip tell three cases
// apart: the controller is on the page but does not list the device, it is only in the controller
// records, or it is in neither.
void QComponentWidget::KeepBinding(const AmbixDeviceInfo& info)
{
    // Its controller is on the page when one of the device lists is its own.
    const bool present =
        NamesController(info) &&
        std::any_of(m_vecDeviceLists.begin(), m_vecDeviceLists.end(), [&info](const AmbixDeviceList& list) {
            // The first entry stands for the whole list's controller, so an empty list cannot
            // identify one.
            return !list.empty() && SameController(list.front(), info);
        });
    // Its controller's record went from the device list: no controller at all.
    const bool recorded = present || !NamesController(info) ||
                          std::any_of(m_vecControllers.begin(), m_vecControllers.end(),
                                      [&info](const AmbixDeviceInfo& record) { return SameController(record, info); });
    const QString name = ControllerNames::Page().DeviceName(info);
    const QString address = ControllerNames::Page().Address(info);
    m_strKeptNote = present    ? tr("%1 (does not list it now)").arg(address)
                    : recorded ? tr("%1 (away)").arg(address)
                               : tr("%1 (no controller)").arg(address);
    {
        QSignalBlocker block(ui.cbxDevice);
        // The index has to be stored before the slot runs, because the slot compares against it to
        // show the kept note instead of the plain address.
        m_nKeptIndex = AddDevice(
            info, present    ? tr("%1: its controller does not list it now; the binding is kept").arg(name)
                  : recorded ? tr("%1: its controller is away; the binding is kept").arg(name)
                             : tr("%1: its controller is no longer in the device list; the binding is kept").arg(name));
    }
    // Adding an item to a filled box does not select it, so the slot is called directly. It makes
    // the item current and records the binding, unless another row already shows the device.
    slotCurrentIndexChanged(m_nKeptIndex);
}

bool QComponentWidget::Shows(const AmbixDeviceInfo& info)
{
    const AmbixDeviceInfo* current = GetCurrentDevice();
    // The ID test keeps an empty record from matching a row that shows "无", whose current device
    // is all zero as well.
    return info.ID[0] != '\0' && current->deviceId == info.deviceId &&
           std::strncmp(current->ID, info.ID, sizeof info.ID) == 0;
}

// With signals blocked the slot does not run, so everything it would update is reset here by hand:
// labels, tool tip, last index and binding. Leaving out m_nLastIndex would let a later refused
// choice bring back the cleared device.
void QComponentWidget::ClearChoice()
{
    {
        QSignalBlocker block(ui.cbxDevice);
        ui.cbxDevice->setCurrentIndex(0);
    }
    ui.labelID->clear();
    ui.labelIP->clear();
    ui.cbxDevice->setToolTip(QString::fromLocal8Bit("无"));
    m_nLastIndex = 0;
    m_stBinding = Zeroed();
}

// Runs on the box's signal and also by direct call from InitUi and KeepBinding. A refused choice
// returns before the labels and the binding are touched, so only the box has to be put back.
void QComponentWidget::slotCurrentIndexChanged(int index)
{
    const QVariant data = ui.cbxDevice->itemData(index);
    const AmbixDeviceInfo chosen = data.canConvert<AmbixDeviceInfo>() ? data.value<AmbixDeviceInfo>() : Zeroed();
    // One device, one row: another row already showing it keeps it.
    if (chosen.ID[0] != '\0') {
        std::vector<AmbixDeviceInfo*> others;
        // Records without an ID skip this check, so any number of rows may stay on "无".
        m_pPage->GetOtherSelections(others, m_nRowIndex);
        for (const AmbixDeviceInfo* other : others) {
            if (other->deviceId == chosen.deviceId && std::strncmp(other->ID, chosen.ID, sizeof chosen.ID) == 0) {
                {
                    QSignalBlocker block(ui.cbxDevice);
                    // On a signal the box already shows the refused item. m_nLastIndex still holds
                    // the last accepted one, and blocking signals keeps this step from entering
                    // the slot again.
                    ui.cbxDevice->setCurrentIndex(m_nLastIndex);
                }
                NXGUI::NxMessageBox::ShowInformation(nullptr, tr("Prompt"),
                                                     tr("Unbund other com[ID=%1]").arg(Local8Bit(other->ID)),
                                                     NXGUI::NxMessageBox::Yes);
                return;
            }
        }
    }
    ui.labelID->setText(Local8Bit(chosen.ID));
    ui.labelIP->setText(index == m_nKeptIndex ? m_strKeptNote : ControllerNames::Page().Address(chosen));
    ui.labelIP->setToolTip(ui.labelIP->text());
    {
        QSignalBlocker block(ui.cbxDevice);
        // After a direct call the box does not show the item yet, whereas after a signal this
        // changes nothing.
        ui.cbxDevice->setCurrentIndex(index);
    }
    ui.cbxDevice->setToolTip(ui.cbxDevice->currentText() == QString::fromLocal8Bit("无")
                                 ? QString::fromLocal8Bit("无")
                                 : ControllerNames::Page().DeviceName(chosen));
    // Last index and binding change together and only for an accepted choice, so a refusal can
    // always return to the item that matches the binding.
    m_nLastIndex = index;
    m_stBinding = chosen;
}

void QComponentWidget::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A QWidget subclass does not draw a style sheet's background or border by itself; this call
    // has the style paint them.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
