/*
 * Shows one component as a tile and turns it into a plan step on request. The constructor copies
 * the binding, creates the named child widgets, connects the slots by those names and then fills
 * in the texts, in that order. Edits of the delay are corrected as they are made, and delaySeconds
 * limits the value again when it is read. prepareStep looks the controller up and keeps it in
 * m_pDevice, which lockDevice then returns.
 */
#include "QComponentPlanWidget.h"

#include "config/ComponentTypes.h"
#include "page/ControllerNames.h"
#include "page/FormParts.h"
#include "page/SkinFolder.h"

#include <formkit/base/CommonFun.h>
#include <formkit/base/ShadowEffect.h>

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>

#include <cstring>

namespace {

constexpr int kMaxDelaySeconds = 60;

// The delay box holds digits only (its validator), but any number of them:
// a value too large for any integer type is above 60 as well.
bool AboveMaxDelay(const QString& text)
{
    bool number = false;
    const qulonglong value = text.toULongLong(&number);
    // Empty text does not convert either, but counts as no delay. "61" is above by value; twenty
    // nines exceed the 64-bit range, fail to convert and are above too.
    return !text.isEmpty() && (!number || value > static_cast<qulonglong>(kMaxDelaySeconds));
}

} // namespace

void Ui::QComponentPlanWidget::setupUi(QWidget* row)
{
    row->setObjectName("QComponentPlanWidget");
    row->resize(270, 138);
    cbxSelect = Placed(new QCheckBox(row), "cbxSelect", QRect(6, 6, 13, 13));
    labelType = Placed(new QLabel(row), "labelType", QRect(95, 20, 151, 16));
    label = Placed(new QLabel(row), "label", QRect(90, 50, 54, 12));
    label_2 = Placed(new QLabel(row), "label_2", QRect(190, 50, 54, 12));
    labelTip = Placed(new QLabel(row), "labelTip", QRect(120, 10, 54, 12));
    labelPic = Placed(new QLabel(row), "labelPic", QRect(21, 19, 50, 50));
    edtTime = Placed(new QLineEdit(row), "edtTime", QRect(140, 42, 41, 25));
    retranslateUi(row);
    // The captions take the height their font needs, centred on the delay box.
    for (QLabel* caption : {label, label_2, labelType}) {
        // The caption grows evenly around its middle: at y 50 and height 12, a font of height 16
        // gives y 48 and height 16, with the middle still at 56.
        const int height = qMax(caption->height(), QFontMetrics(caption->font()).height());
        caption->setGeometry(caption->x(), caption->y() - (height - caption->height()) / 2, caption->width(), height);
    }
    // The tick takes its indicator's size in the style of the skin.
    cbxSelect->resize(cbxSelect->sizeHint().expandedTo(cbxSelect->size()));
}

void Ui::QComponentPlanWidget::retranslateUi(QWidget* row)
{
    row->setWindowTitle(::QComponentPlanWidget::tr("QComponentPlanWidget"));
    label->setText(::QComponentPlanWidget::tr("电量延迟"));
    label_2->setText(::QComponentPlanWidget::tr("秒(0-60)"));
}

QComponentPlanWidget::QComponentPlanWidget(SDKDeviceMgrSvr* pDeviceMgrSvr, const ComponentConfig& component,
                                           const AmbixDeviceInfo* binding, QWidget* parent)
    : QFrame(parent), m_stComponent(component), m_pDeviceMgrSvr(pDeviceMgrSvr)
{
    // Without a binding the row keeps an empty ID and deviceId 0, so it shows the unbound text and
    // isBinded is false.
    std::memset(&m_stBinding, 0, sizeof m_stBinding);
    if (binding)
        m_stBinding = *binding;
    ui.setupUi(this);
    // Finds on_edtTime_textChanged by the object name given in setupUi, which must run first.
    QMetaObject::connectSlotsByName(this);
    initializationUi();
    m_pShadow = AttachTileShadow(this);
}

QComponentPlanWidget::~QComponentPlanWidget()
{
    // Null when the shadow has already been deleted with the list; deleting null does nothing.
    delete m_pShadow.data();
}

void QComponentPlanWidget::initializationUi()
{
    if (m_stBinding.ID[0] != '\0') {
        const QString name = ControllerNames::Page().DeviceName(m_stBinding);
        // The controller's label ends the name where several are on the page:
        // it is cut first, measured in the font the skin gives the label.
        ui.labelType->ensurePolished();
        ui.labelType->setText(ControllerNames::Fit(QFontMetrics(ui.labelType->font()), name, ui.labelType->width()));
        ui.labelType->setToolTip(name);
    } else {
        ui.labelType->setText(QString::fromLocal8Bit("设备未绑定！"));
    }
    const QString icon = GetTypeIcon(m_stComponent.nType);
    if (!icon.isEmpty())
        ui.labelPic->setPixmap(QPixmap(g_strSkinFolder + "/AMBIX/" + icon));
    // Limits typing only; setText bypasses it. An emptied box is still allowed as an intermediate
    // state, and the slot then puts 0 back.
    ui.edtTime->setValidator(new QRegExpValidator(QRegExp("[0-9]+$", Qt::CaseSensitive), ui.edtTime));
    ui.edtTime->setText("0");
}

bool QComponentPlanWidget::isSelected() const
{
    return ui.cbxSelect->checkState() == Qt::Checked;
}

void QComponentPlanWidget::on_edtTime_textChanged(QString text)
{
    // setText emits textChanged again, but "0" and "60" match neither branch, so the nested call
    // ends there. "75" becomes "60".
    if (text.isEmpty())
        ui.edtTime->setText("0");
    else if (AboveMaxDelay(text))
        ui.edtTime->setText(QString::number(kMaxDelaySeconds));
}

int QComponentPlanWidget::delaySeconds() const
{
    const QString text = ui.edtTime->text();
    return AboveMaxDelay(text) ? kMaxDelaySeconds : text.toInt();
}

void QComponentPlanWidget::prepareStep(SDKDeviceMgrSvr* pDeviceMgrSvr, SceneCalls::Step& step)
{
    // The shared pointer keeps the controller object alive until the next call or the row's end;
    // null in the first step makes collectSteps report the controller as not connected.
    m_pDevice = pDeviceMgrSvr ? pDeviceMgrSvr->FindDevice(m_stBinding.deviceId).lock() : nullptr;
    step.device = m_pDevice;
    step.id = QByteArray(m_stBinding.ID, static_cast<int>(strnlen(m_stBinding.ID, sizeof m_stBinding.ID)));
    step.type = QByteArray(m_stBinding.type, static_cast<int>(strnlen(m_stBinding.type, sizeof m_stBinding.type)));
    step.delay = delaySeconds();
}
