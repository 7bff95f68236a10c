#include "WaitingWidget.h"

#include <formkit/base/NxKitTime.h>

#include <QBitmap>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QTimer>
#include <QWindow>

namespace {
// Always the light skin's picture, whatever the current skin.
const char* const kLoadingPicture = "./Skin/DustyBlue/DeviceManage/loading.gif";
} // namespace

WaitingWidget::WaitingWidget(QWidget* parent)
    : QDialog(parent), m_pLabel(new QLabel(this)), m_pMovie(new QMovie(kLoadingPicture, "gif")),
      m_pTimer(new QTimer(this))
{
    setObjectName("WaitingWidget");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    QPixmap picture(kLoadingPicture, "gif");
    if (!picture.isNull()) {
        setFixedSize(picture.size());
        setMask(picture.mask());
    }
    m_pLabel->setMovie(m_pMovie);
    m_pLabel->hide();
    connect(m_pTimer, &QTimer::timeout, this, &WaitingWidget::OnTimeOutToStopWaiting);
}

WaitingWidget::~WaitingWidget()
{
    m_pTimer->stop();
    delete m_pTimer;
    delete m_pLabel;
    delete m_pMovie;
}

void WaitingWidget::StartWaiting()
{
    m_pLabel->setGeometry(rect());
    m_pLabel->show();
    m_pMovie->start();
    if (m_nTimeOut != -1)
        m_pTimer->start(NXGUI::KitScaledMs(m_nTimeOut * 1000));
    // Placed over its parent again, wherever it showed last time.
    setAttribute(Qt::WA_Moved, false);
    exec();
}

void WaitingWidget::StopWaiting(bool bNormal)
{
    m_pMovie->stop();
    m_pLabel->hide();
    m_pTimer->stop();
    // Qt activates a shown window when the X server reports it mapped. A wait
    // that ends before that report (a search answered at once) would have its
    // window activated after it left the screen, which the server refuses with
    // an error on the console; without its native window the late report finds
    // nothing to activate. The next wait makes a new one.
    const bool reportedShown = windowHandle() && windowHandle()->isExposed();
    close();
    if (!reportedShown && testAttribute(Qt::WA_WState_Created))
        destroy();
    if (!bNormal)
        emit sgnUnNormalExit();
}

void WaitingWidget::OnTimeOutToStopWaiting()
{
    StopWaiting(false);
}

void WaitingWidget::keyPressEvent(QKeyEvent* event)
{
    if (m_bEscAllowed && !isHidden() && event->key() == Qt::Key_Escape)
        StopWaiting(false);
    // Every key is consumed: Escape never closes the dialog in any other way.
    event->accept();
}
