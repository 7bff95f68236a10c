#include <formkit/feedback/WaitWidget.h>

#include <formkit/base/NxKitTime.h>
#include <formkit/feedback/NxBusySpinner.h>

#include <QBitmap>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <limits>

namespace NXGUI {

namespace {
const char* const kLoadingGif = "./Skin/DustyBlue/Formkit/WaitDialog/loading.gif";
}

WaitWidget::WaitWidget(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);

    const QString path = QString::fromLatin1(kLoadingGif);
    const QPixmap first(path);
    m_pContainer = new QWidget(this);
    m_pContainer->hide();

    if (!first.isNull()) {
        const QSize size = first.size();
        m_pContainer->setMinimumSize(size);
        m_pContainer->setMaximumSize(size);
        const QBitmap mask = QPixmap(path, "gif").mask();
        if (!mask.isNull())
            m_pContainer->setMask(mask);
        m_pMovie = new QMovie(path);
        m_pLabel = new QLabel(m_pContainer);
        m_pLabel->setMinimumSize(size);
        m_pLabel->setMaximumSize(size);
        m_pLabel->setMovie(m_pMovie);
    } else {
        // Without its picture the dialog would be an invisible modal wall: draw a spinner.
        m_pSpinner = new NxBusySpinner(m_pContainer);
        const QSize size(NxBusySpinner::kSize, NxBusySpinner::kSize);
        m_pContainer->setMinimumSize(size);
        m_pContainer->setMaximumSize(size);
    }

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_pContainer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &WaitWidget::OnTimeOutToStopWaiting);
}

WaitWidget::~WaitWidget()
{
    m_pTimer->stop();
    delete m_pTimer;
    delete m_pMovie;
    delete m_pLabel;
    delete m_pContainer;
}

void WaitWidget::StartWaiting()
{
    m_pContainer->show();
    if (m_pMovie)
        m_pMovie->start();
    if (m_pSpinner)
        m_pSpinner->start();
    if (m_nTimeOut >= 0) {
        const qint64 ms = qMin<qint64>(qint64(m_nTimeOut) * 1000, std::numeric_limits<int>::max());
        m_pTimer->setSingleShot(true);
        m_pTimer->start(KitScaledMs(int(ms)));
    }
    setAttribute(Qt::WA_Moved, false);
    m_bWaiting = true;
    // The caller's slots run inside the loop; one may delete this dialog's parent.
    QPointer<WaitWidget> guard(this);
    exec();
    if (guard)
        m_bWaiting = false;
}

void WaitWidget::StopWaiting(bool normal)
{
    if (m_pMovie)
        m_pMovie->stop();
    if (m_pSpinner)
        m_pSpinner->stop();
    m_pContainer->hide();
    m_pTimer->stop();
    // A wait that ends before the X server has mapped its window: the map
    // still comes, and Qt then hands the modal window the focus it asked for
    // at show, on a window no longer viewable (a refused SetInputFocus on the
    // console). Without its native window that late map finds nobody; the
    // next wait makes a new one.
    const bool onScreen = windowHandle() && windowHandle()->isExposed();
    close();
    if (!onScreen && testAttribute(Qt::WA_WState_Created))
        destroy();
    if (!normal)
        emit sgnUnNormalExit();
}

void WaitWidget::SetTimeOut(int seconds)
{
    m_nTimeOut = seconds;
}

void WaitWidget::SetPressESCToCancel(bool enable)
{
    m_bEscToCancel = enable;
}

bool WaitWidget::GetIfCanceled()
{
    return m_bEscToCancel;
}

void WaitWidget::OnTimeOutToStopWaiting()
{
    StopWaiting(false);
}

void WaitWidget::keyPressEvent(QKeyEvent* event)
{
    if (m_bEscToCancel && !isHidden() && event->key() == Qt::Key_Escape)
        StopWaiting(false);
}

} // namespace NXGUI
