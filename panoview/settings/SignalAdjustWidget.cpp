/*
 * Builds seven rows from a table and keeps each row's slider and edit equal. The sliders hold the
 * values: a send reads them, and the edits are another way to move them. Typing moves the slider
 * and sends at once, while a drag updates the edit as it goes and sends on release. m_bFilling is
 * up while code changes the controls, so that their change signals do not send. init has to aim
 * the panel at a window first, as sends and answers both use the ids it stores.
 */
#include "SignalAdjustWidget.h"

#include "PanelSupport.h"
#include "module/QPanoview.h"
#include "page/QTvWallWidget.h"

#include <services/tvwall/ITVWall.h>

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The fixed data of one row. The text is only marked for translation here; the constructor
// translates it with tr when it makes the label.
struct RowSpec {
    const char* label;
    const char* text;
    const char* name; // object names "slider<name>", "edit<name>"
    int minimum;
    int maximum;
    int start;
};

// The order must be that of the Row enum: the constructor turns the index in this table into a
// Row, and the slider and edit arrays use the same index.
const RowSpec kRows[SignalAdjustWidget::RowCount] = {
    {"label", QT_TRANSLATE_NOOP("SignalAdjustWidget", "亮度"), "Brightness", 0, 255, 50},
    {"label_2", QT_TRANSLATE_NOOP("SignalAdjustWidget", "对比度"), "Contrast", 0, 255, 50},
    {"label_3", QT_TRANSLATE_NOOP("SignalAdjustWidget", "饱和度"), "Saturation", 0, 255, 50},
    {"label_4", QT_TRANSLATE_NOOP("SignalAdjustWidget", "上边距"), "TopMargin", -50, 50, 0},
    {"label_5", QT_TRANSLATE_NOOP("SignalAdjustWidget", "下边距"), "BottomMargin", -50, 50, 0},
    {"label_6", QT_TRANSLATE_NOOP("SignalAdjustWidget", "左边距"), "LeftMargin", -50, 50, 0},
    {"label_7", QT_TRANSLATE_NOOP("SignalAdjustWidget", "右边距"), "RightMargin", -50, 50, 0},
};

} // namespace

SignalAdjustWidget::SignalAdjustWidget(Panolink::SDKTvWallSvr* pTvWallSvr, QWidget* parent)
    : QFrame(parent), m_pTvWallSvr(pTvWallSvr)
{
    setObjectName("SignalAdjustWidget");
    setWindowTitle("SignalAdjustWidget");
    setWindowFlags(Qt::Popup);
    resize(328, 311);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setObjectName("verticalLayout");
    pLayout->setSpacing(6);
    pLayout->setContentsMargins(11, 11, 11, 11);
    for (int i = 0; i < RowCount; ++i) {
        const RowSpec& spec = kRows[i];
        auto* pRow = new QHBoxLayout();
        pRow->setObjectName(i == 0 ? QString("horizontalLayout") : QString("horizontalLayout_%1").arg(i + 1));
        pRow->setSpacing(6);
        auto* pLabel = new QLabel(tr(spec.text), this);
        pLabel->setObjectName(spec.label);
        pLabel->setFixedWidth(50);
        auto* pSlider = new QSlider(Qt::Horizontal, this);
        pSlider->setObjectName(QString("slider") + spec.name);
        pSlider->setRange(spec.minimum, spec.maximum);
        auto* pEdit = new QLineEdit(this);
        pEdit->setObjectName(QString("edit") + spec.name);
        pEdit->setFixedWidth(40);
        // The row's bounds never change: given once, not again at each init.
        pEdit->setValidator(new QIntValidator(spec.minimum, spec.maximum, pEdit));
        pRow->addWidget(pLabel);
        pRow->addWidget(pSlider);
        pRow->addWidget(pEdit);
        pLayout->addLayout(pRow);
        m_sliders[i] = pSlider;
        m_edits[i] = pEdit;
        // Captured by value below, so that each connection keeps its own row after the loop has
        // moved on.
        const Row row = static_cast<Row>(i);
        connect(pSlider, &QSlider::valueChanged, this, [this, row](int value) { OnSliderMoved(row, value); });
        connect(pSlider, &QSlider::sliderReleased, this, &SignalAdjustWidget::Send);
        connect(pEdit, &QLineEdit::textChanged, this, [this, row](const QString& text) { OnEditChanged(row, text); });
    }
    // Qt needs an argument's type registered before a queued connection can carry it, so this
    // comes before the connect. With no module at this moment no connection is made, and none is
    // tried later.
    Panoview::RegisterPanoviewMetaTypes();
    if (Panoview::QPanoview* pModule = Panoview::g_pPanoview)
        connect(pModule, &Panoview::QPanoview::sgGetSignalAdjust, this, &SignalAdjustWidget::sltGetSignalAdjust);
}

void SignalAdjustWidget::init(long deviceId, const QString& compositeId, int windowId)
{
    // The ids are stored before the request, because an answer is taken only if it matches them.
    m_lDeviceId = deviceId;
    m_strCompositeId = compositeId;
    m_iWindowId = windowId;
    if (Panolink::ITVWall* pTvWall = WallSettings::TvWallModule(m_pTvWallSvr))
        pTvWall->getSignalAdjust(deviceId, compositeId.toLocal8Bit().constData(), windowId);
    // Without the flag each setText that changes an edit would run OnEditChanged and send, with
    // some rows still holding the previous window's values.
    m_bFilling = true;
    for (int i = 0; i < RowCount; ++i) {
        m_edits[i]->setText(QString::number(kRows[i].start));
        m_sliders[i]->setValue(kRows[i].start);
    }
    m_bFilling = false;
    m_hue = 50;
}

void SignalAdjustWidget::OnSliderMoved(Row row, int value)
{
    // Restored, not simply cleared: during init the slider moves while the flag is already up.
    // Clearing it after row 0 would let the setText of row 1 send.
    const bool previous = m_bFilling;
    m_bFilling = true;
    m_edits[row]->setText(QString::number(value));
    m_bFilling = previous;
}

void SignalAdjustWidget::OnEditChanged(Row row, const QString& text)
{
    if (m_bFilling)
        return;
    // Text that is no number, such as an empty edit, counts as 0, and the slider bounds the rest
    // to the row's range. The slider writes back to the edit under the flag, so one change of the
    // text makes one send.
    m_sliders[row]->setValue(text.toInt());
    Send();
}

Panolink::SignalAdjust_t SignalAdjustWidget::Values() const
{
    Panolink::SignalAdjust_t values;
    // The casts lose nothing, as these three sliders are limited to 0..255. Reading the sliders
    // and not the edits keeps half-typed text out of what is sent.
    values.brightness = static_cast<unsigned char>(m_sliders[Brightness]->value());
    values.contrast = static_cast<unsigned char>(m_sliders[Contrast]->value());
    values.saturation = static_cast<unsigned char>(m_sliders[Saturation]->value());
    values.hue = m_hue;
    values.left = m_sliders[LeftMargin]->value();
    values.top = m_sliders[TopMargin]->value();
    values.right = m_sliders[RightMargin]->value();
    values.bottom = m_sliders[BottomMargin]->value();
    return values;
}

void SignalAdjustWidget::Send()
{
    const Panolink::SignalAdjust_t values = Values();
    if (Panolink::ITVWall* pTvWall = WallSettings::TvWallModule(m_pTvWallSvr))
        pTvWall->setSignalAdjust(m_lDeviceId, m_strCompositeId.toLocal8Bit().constData(), m_iWindowId, &values);
}

void SignalAdjustWidget::sltGetSignalAdjust(Panolink::ITVWall::GetSignalAdjustEvent event)
{
    // The signal comes from the shared module, so an answer may belong to another window, or to
    // the one shown before the last init. Device, block and window must all match.
    if (event.deviceId != m_lDeviceId || event.compositeId != m_strCompositeId.toLocal8Bit().toStdString() ||
        event.windowId != m_iWindowId)
        return;
    const Panolink::SignalAdjust_t& a = event.adjust;
    // In Row order, top and bottom before left and right, which is not the order in which Values
    // fills the margins.
    const int values[RowCount] = {a.brightness, a.contrast, a.saturation, a.top, a.bottom, a.left, a.right};
    m_bFilling = true;
    for (int i = 0; i < RowCount; ++i)
        m_edits[i]->setText(QString::number(values[i]));
    // After the edits, so that a bounded value wins: for a margin of 70 and a slider at 0, the
    // slider moves to 50 and OnSliderMoved rewrites the edit as 50.
    for (int i = 0; i < RowCount; ++i)
        m_sliders[i]->setValue(values[i]);
    m_hue = a.hue;
    m_bFilling = false;
}
