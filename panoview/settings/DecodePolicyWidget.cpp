#include "DecodePolicyWidget.h"

#include "PanelSupport.h"
#include "SliderEx.h"
#include "canvas/QTvWallOperateWidget.h"
#include "module/QPanoview.h"
#include "page/FailureNotice.h"
#include "page/QTvWallWidget.h"

#include <formkit/feedback/TipWidget.h>
#include <services/tvwall/ITVWall.h>

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kMinPolicy = 40;
constexpr int kMaxPolicy = 480;

} // namespace

DecodePolicyWidget::DecodePolicyWidget(Panolink::SDKTvWallSvr* pTvWallSvr, QWidget* parent)
    : QFrame(parent), m_pTvWallSvr(pTvWallSvr)
{
    setObjectName("DecodePolicyWidget");
    setWindowTitle("DecodePolicyWidget");
    setWindowFlags(Qt::Popup);
    resize(315, 60);
    m_pTip = new QLabel("0", this);
    m_pTip->setObjectName("tip");
    m_pTip->setGeometry(70, 10, 32, 20);
    m_pTip->setAlignment(Qt::AlignCenter);
    m_pTip->hide();
    auto* pLow = new QLabel(tr("实时性"), this);
    pLow->setObjectName("label");
    pLow->setGeometry(10, 30, 50, 20);
    pLow->setAlignment(Qt::AlignCenter);
    m_pStepDown = new QPushButton(this);
    m_pStepDown->setObjectName("pushButton");
    m_pStepDown->setGeometry(62, 35, 11, 11);
    m_pStepDown->setFocusPolicy(Qt::NoFocus);
    m_pSlider = new SliderEx(this);
    m_pSlider->setObjectName("horizontalSlider");
    m_pSlider->setGeometry(81, 25, 154, 30);
    m_pStepUp = new QPushButton(this);
    m_pStepUp->setObjectName("pushButton_2");
    m_pStepUp->setGeometry(241, 35, 11, 11);
    m_pStepUp->setFocusPolicy(Qt::NoFocus);
    auto* pHigh = new QLabel(tr("流畅性"), this);
    pHigh->setObjectName("label_2");
    pHigh->setGeometry(257, 30, 50, 20);
    pHigh->setAlignment(Qt::AlignCenter);

    m_pSlider->setHandleSize(QSize(30, 30));
    m_pSlider->setGrooveEndSize(QSize(10, 10));
    m_pSlider->setRange(kMinPolicy, kMaxPolicy);

    m_pBalloon = new TipWidget(QString(), this);
    // Inside the pop-up, over the handle: a balloon window of its own had to
    // stand apart above the panel, as a pop-up stays over what it overlaps.
    m_pBalloon->setWindowFlags(Qt::Widget);
    m_pBalloon->setTriangleHeight(5);
    m_pBalloon->setTipTextColor(QColor(0, 0, 0, 255));
    WallSettings::LightTextOnDarkBalloon(m_pBalloon);
    m_pBalloon->hide();

    Panoview::RegisterPanoviewMetaTypes();
    if (Panoview::QPanoview* pModule = Panoview::g_pPanoview) {
        connect(pModule, &Panoview::QPanoview::sgGetDecodePolicy, this, &DecodePolicyWidget::sltGetDecodePolicy);
        connect(pModule, &Panoview::QPanoview::sgSetDecodePolicy, this, &DecodePolicyWidget::sltSetDecodePolicy);
    }
    QMetaObject::connectSlotsByName(this);
}

void DecodePolicyWidget::init(long deviceId, const QString& compositeId, int windowId)
{
    m_lDeviceId = deviceId;
    m_strCompositeId = compositeId;
    m_iWindowId = windowId;
    m_uWrite = 0;
    ReadPolicy();
}

void DecodePolicyWidget::ReadPolicy()
{
    const long devId = m_lDeviceId;
    const QByteArray compositeId = m_strCompositeId.toLocal8Bit();
    const int windowId = m_iWindowId;
    if (m_pCanvas) {
        m_uRead = m_pCanvas->OrderWindowRequest(
            WindowRequests::Kind::Read, devId, m_strCompositeId, windowId,
            [devId, compositeId, windowId](Panolink::ITVWall& tvWall, unsigned number) {
                tvWall.getDecodePolicy(devId, compositeId.constData(), windowId, number);
            });
        return;
    }
    if (Panolink::ITVWall* pTvWall = WallSettings::TvWallModule(m_pTvWallSvr))
        pTvWall->getDecodePolicy(devId, compositeId.constData(), windowId);
}

bool DecodePolicyWidget::IsTarget(long deviceId, const std::string& compositeId, int windowId) const
{
    return deviceId == m_lDeviceId && compositeId == m_strCompositeId.toLocal8Bit().toStdString() &&
           windowId == m_iWindowId;
}

void DecodePolicyWidget::SendPolicy()
{
    const long devId = m_lDeviceId;
    const QByteArray compositeId = m_strCompositeId.toLocal8Bit();
    const int windowId = m_iWindowId;
    const int policy = m_pSlider->value();
    if (m_pCanvas) {
        // Steps clicked while one waits: only the last value is sent.
        if (const unsigned number = m_pCanvas->OrderWindowRequest(
                WindowRequests::Kind::Policy, devId, m_strCompositeId, windowId,
                [devId, compositeId, windowId, policy](Panolink::ITVWall& tvWall, unsigned number) {
                    tvWall.setDecodePolicy(devId, compositeId.constData(), windowId, policy, number);
                },
                BlockOrder::Merge::LatestWins))
            m_uWrite = number;
        return;
    }
    if (Panolink::ITVWall* pTvWall = WallSettings::TvWallModule(m_pTvWallSvr))
        pTvWall->setDecodePolicy(devId, compositeId.constData(), windowId, policy);
}

void DecodePolicyWidget::setCanvas(QTvWallOperateWidget* pCanvas)
{
    if (pCanvas == m_pCanvas)
        return;
    if (m_pCanvas)
        disconnect(m_pCanvas, nullptr, this, nullptr);
    m_pCanvas = pCanvas;
    Panoview::QPanoview* pModule = Panoview::g_pPanoview;
    if (!pCanvas) {
        if (pModule) {
            connect(pModule, &Panoview::QPanoview::sgGetDecodePolicy, this, &DecodePolicyWidget::sltGetDecodePolicy,
                    Qt::UniqueConnection);
            connect(pModule, &Panoview::QPanoview::sgSetDecodePolicy, this, &DecodePolicyWidget::sltSetDecodePolicy,
                    Qt::UniqueConnection);
        }
        return;
    }
    // The canvas ends each answer's request in its block's order first and
    // says whether the page gave it up: the panel hears it from there alone.
    if (pModule) {
        disconnect(pModule, &Panoview::QPanoview::sgGetDecodePolicy, this, &DecodePolicyWidget::sltGetDecodePolicy);
        disconnect(pModule, &Panoview::QPanoview::sgSetDecodePolicy, this, &DecodePolicyWidget::sltSetDecodePolicy);
    }
    connect(pCanvas, &QTvWallOperateWidget::sgnDecodePolicyRead, this,
            [this](Panolink::ITVWall::GetDecodePolicyEvent event, QTvWallOperateWidget::WindowAnswer answer) {
                OnOrderedRead(event, answer.order == BlockOrder::Answer::Late, answer.Applies(), answer.forWindow);
            });
    connect(pCanvas, &QTvWallOperateWidget::sgnDecodePolicyWritten, this,
            [this](Panolink::ITVWall::SetDecodePolicyEvent event, QTvWallOperateWidget::WindowAnswer answer) {
                OnOrderedWrite(event, answer.order == BlockOrder::Answer::Late, answer.Applies(), answer.forWindow);
            });
}

void DecodePolicyWidget::sltGetDecodePolicy(Panolink::ITVWall::GetDecodePolicyEvent event)
{
    // Another device's or window's answer neither sets nor shows the panel.
    if (IsTarget(event.deviceId, event.compositeId, event.windowId))
        ShowRead(event);
}

void DecodePolicyWidget::sltSetDecodePolicy(Panolink::ITVWall::SetDecodePolicyEvent event)
{
    ShowWriteFailure(event, IsTarget(event.deviceId, event.compositeId, event.windowId));
}

void DecodePolicyWidget::OnOrderedRead(const Panolink::ITVWall::GetDecodePolicyEvent& event, bool late, bool applies,
                                       bool forWindow)
{
    // Only the panel's latest read counts (one asked for before the operator
    // went on, or for a window since closed under that id, does not).
    if (!IsTarget(event.deviceId, event.compositeId, event.windowId) ||
        (event.requestId != 0 && event.requestId != m_uRead))
        return;
    // An answer the page gave up on tells of the window as it was then: it is
    // never shown. The panel, still open on the window that asked, reads it
    // again and shows what the decoder holds now.
    if (late) {
        if (isVisible() && forWindow)
            ReadPolicy();
        return;
    }
    if (event.requestId == 0 || applies)
        ShowRead(event);
}

void DecodePolicyWidget::OnOrderedWrite(const Panolink::ITVWall::SetDecodePolicyEvent& event, bool late,
                                        bool applies, bool forWindow)
{
    const bool latest = IsTarget(event.deviceId, event.compositeId, event.windowId) &&
                        (event.requestId == 0 || event.requestId == m_uWrite);
    // A write the page gave up on (the operator was told then) may or may not
    // have been made: the panel still open on its window reads the decoder.
    if (late) {
        if (latest && isVisible() && forWindow)
            ReadPolicy();
        return;
    }
    if (event.requestId == 0 || applies)
        ShowWriteFailure(event, latest);
}

void DecodePolicyWidget::ShowRead(const Panolink::ITVWall::GetDecodePolicyEvent& event)
{
    // A failed read carries no policy (the service answers 0): the slider stays.
    if (event.success)
        m_pSlider->setValue(event.policy);
    else
        FailureNotice::Show(tr("Reading the decode policy failed!"), event.errorCode);
    show();
}

void DecodePolicyWidget::ShowWriteFailure(const Panolink::ITVWall::SetDecodePolicyEvent& event, bool readAgain)
{
    if (event.success)
        return;
    FailureNotice::Show(tr("Setting the decode policy failed!"), event.errorCode);
    // The slider shows a value the decoder does not hold, so it is read again
    // (a device that is not available has nothing to read).
    if (event.errorCode != 0 && readAgain)
        ReadPolicy();
}

void DecodePolicyWidget::PlaceBalloon(int numerator, int offset)
{
    const int span = m_pSlider->maximum() - m_pSlider->minimum();
    const int x = (span > 0 ? (m_pSlider->value() - m_pSlider->minimum()) * numerator / span : 0) + offset -
                  m_pTip->width() / 2;
    // The value is taken here, not only on a change: a panel opened on the
    // slider's own value has had no change and showed an empty balloon.
    m_pBalloon->setTipText(QString::number(m_pSlider->value()));
    m_pBalloon->adjustSize();
    // Its body (the text; the point below it) in the band above the slider,
    // whole within the panel; its shadow's room around may lie beyond.
    const QRect body = m_pBalloon->textLabel()->geometry();
    const int left = std::clamp(x, 0, std::max(0, width() - body.width()));
    m_pBalloon->move(left - body.left(), std::max(0, m_pTip->y() - 18) - body.top());
    m_pBalloon->show();
    m_pBalloon->raise();
}

void DecodePolicyWidget::on_horizontalSlider_valueChanged(int)
{
    PlaceBalloon(120, 83);
}

void DecodePolicyWidget::on_horizontalSlider_sliderReleased()
{
    SendPolicy();
}

void DecodePolicyWidget::on_pushButton_clicked()
{
    m_pSlider->setValue(m_pSlider->value() - 1);
    SendPolicy();
}

void DecodePolicyWidget::on_pushButton_2_clicked()
{
    m_pSlider->setValue(m_pSlider->value() + 1);
    SendPolicy();
}

bool DecodePolicyWidget::event(QEvent* e)
{
    if (e->type() == QEvent::Show)
        PlaceBalloon(140, 73);
    else if (e->type() == QEvent::Hide)
        m_pBalloon->hide();
    return QFrame::event(e);
}
