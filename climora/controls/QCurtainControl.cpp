/*
 * Shows a curtain's stroke and turns button clicks into commands. Status records enter through
 * initControl, which sets the online state and then the stroke. Clicks pass through runAction,
 * which checks whether a command may go out, to controlAction, which sends the action code and
 * changes nothing on screen.
 */
#include "QCurtainControl.h"

#include "AmbixStatusRecord.h"
#include "gauges/QIconTitleButton.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// "window_pic<NN>_<n|d>.png": NN = 00 (stroke 100) .. 10 (stroke 0 to 9).
QString CurtainPicture(int number, bool bound)
{
    // The number is padded to two digits: 3 gives window_pic03_n.png while bound and
    // window_pic03_d.png while unbound.
    return QString("window_pic%1_%2.png").arg(number, 2, 10, QChar('0')).arg(bound ? 'n' : 'd');
}

} // namespace

QCurtainControl::QCurtainControl(QWidget* parent) : QControlFrame(parent)
{
    setObjectName("CurtainForm");
    resize(288, 214);
    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_title = MakeControlTitleBar(this, 250, 300);
    grid->addWidget(m_title.bar, 0, 0);

    auto* column = new QVBoxLayout();
    column->setSpacing(0);
    auto* curtain = new QWidget(this);
    curtain->setObjectName("m_wCurtain");
    auto* pictureRow = new QHBoxLayout(curtain);
    m_labCurtain = MakeFixed<QLabel>(curtain, "m_labCurtain", 250, 70);
    pictureRow->addWidget(m_labCurtain);
    column->addWidget(curtain);
    auto* buttonsWidget = new QWidget(this);
    buttonsWidget->setObjectName("m_wButton");
    auto* buttons = new QHBoxLayout(buttonsWidget);
    buttons->setSpacing(10);
    m_btnOpen = MakeFixed<QPushButton>(buttonsWidget, "m_btnOpen", 70, 70);
    m_btnClose = MakeFixed<QPushButton>(buttonsWidget, "m_btnClose", 70, 70);
    m_btnStop = MakeFixed<QPushButton>(buttonsWidget, "m_btnStop", 70, 70);
    buttons->addWidget(m_btnOpen);
    buttons->addWidget(m_btnClose);
    buttons->addWidget(m_btnStop);
    column->addWidget(buttonsWidget);
    grid->addLayout(column, 1, 0);
    m_btnOpen->setToolTip(QCoreApplication::translate("CurtainForm", "窗帘开"));
    m_btnClose->setToolTip(QCoreApplication::translate("CurtainForm", "窗帘关"));
    m_btnStop->setToolTip(QCoreApplication::translate("CurtainForm", "窗帘停"));

    // Slots are matched by the pattern on_<object name>_<signal>, so the buttons must already
    // exist under this widget. Renaming a button without its slot leaves its click unconnected.
    QMetaObject::connectSlotsByName(this);
    initializationUi();
    initStyle();
}

QCurtainControl::~QCurtainControl() = default;

void QCurtainControl::initializationUi() {}

void QCurtainControl::initStyle()
{
    SetStyleIfChanged(m_labCurtain, LabelPictureStyle(CurtainPicture(0, false)));
    m_title.bound->setStyleSheet(UnboundMarkerStyle());
}

int QCurtainControl::ownDeviceType() const
{
    return AMBIX_CURTAIN;
}

void QCurtainControl::setBindStatus(bool bound)
{
    m_bBinded = bound;
    // The casts give the braced list a single element type; mixed pointer types would not compile.
    for (QWidget* widget : {m_title.bar, static_cast<QWidget*>(m_btnOpen), static_cast<QWidget*>(m_btnClose),
                            static_cast<QWidget*>(m_btnStop)})
        widget->setEnabled(bound);
    update();
}

void QCurtainControl::setOnlineStatus(bool online)
{
    m_bOnline = online;
    m_title.title->setOnline(online);
    if (!online) {
        // An offline curtain is shown, and kept, at stroke 100. The tool tip is cleared afterwards
        // because setCurtainStroke writes one while bound.
        setCurtainStroke(100);
        m_labCurtain->setToolTip(QString());
    }
    update();
}

void QCurtainControl::setCurtainOpen()
{
    emit curtainOpening();
}

void QCurtainControl::setCurtainClose()
{
    emit curtainClosing();
}

void QCurtainControl::setCurtainStop()
{
    emit curtainStopping();
}

void QCurtainControl::setCurtainStroke(int stroke)
{
    m_nStroke = stroke;
    // Integer division: stroke 47 gives tenth 4 and picture 06, stroke 100 gives picture 00. From
    // 110 up or -10 down the old picture stays, while m_nStroke still takes the value.
    const int tenth = stroke / 10;
    if (tenth >= 0 && tenth <= 10)
        SetStyleIfChanged(m_labCurtain, LabelPictureStyle(CurtainPicture(10 - tenth, m_bBinded)));
    // The last percent sign has no digit after it, so it stays as text: stroke 47 reads 行程47%.
    if (m_bBinded)
        m_labCurtain->setToolTip(QString("%1%2%").arg(QStringLiteral("行程")).arg(stroke));
}

void QCurtainControl::initControl(tagAmbixBaseControl* record)
{
    const auto* curtain = ownRecord<ControlCurtains>(record);
    if (!curtain)
        return;
    // The online state goes first because going offline sets the stroke to 100; in the other order
    // that would overwrite the record's stroke.
    setOnlineStatus(curtain->Online != 0);
    setCurtainStroke(curtain->Shading.Value);
    setDeviceExist(true);
}

void QCurtainControl::runAction(int action)
{
    // The order matters: while a command is out the click is dropped before commandAllowed is
    // called.
    if (!commandOut() && commandAllowed(m_bOnline))
        controlAction(action);
}

void QCurtainControl::on_m_btnOpen_clicked()
{
    runAction(0);
}

void QCurtainControl::on_m_btnClose_clicked()
{
    runAction(1);
}

void QCurtainControl::on_m_btnStop_clicked()
{
    runAction(2);
}

void QCurtainControl::controlAction(int action)
{
    auto record = commandRecord<ControlCurtains>();
    record.Action = {true, action};
    // The picture follows the controller's notifications.
    sendCommand(record, &DeviceMgr::IDevice::ControlCurtains, "控制窗帘开关失败", nullptr);
}
