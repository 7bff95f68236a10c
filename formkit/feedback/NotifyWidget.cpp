#include <formkit/feedback/NotifyWidget.h>

#include <formkit/base/NxSetting.h>
#include <formkit/feedback/NotifyManager.h>

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimerEvent>

namespace {
const int kTickMs = 40;
const double kFadeStep = 0.04;
} // namespace

NotifyWidget::NotifyWidget(QWidget* area) : QWidget(area)
{
    m_pLabel = new QLabel();
    m_pPicture = new QWidget();
    m_pPanel = new QWidget();
    m_pPanel->setObjectName(QStringLiteral("NotifyPanel"));
    m_pPicture->setObjectName(QStringLiteral("NotifyPicture"));
    m_pLabel->setObjectName(QStringLiteral("NotifyText"));
    auto* panelLayout = new QHBoxLayout(m_pPanel);
    panelLayout->addWidget(m_pPicture);
    panelLayout->setContentsMargins(10, 0, 0, 0);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pPanel);
    layout->addWidget(m_pLabel);
    layout->setSpacing(0);
    layout->setContentsMargins(1, 1, 1, 1);

    m_pLabel->setWordWrap(true);
    m_pLabel->setMargin(10);
    m_pLabel->setMinimumHeight(0);
    m_pLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_pPicture->setFixedSize(30, 30);

    setAttribute(Qt::WA_DeleteOnClose);
    // Opaque: over native video windows the toast becomes a native window itself, and
    // a translucent one gets a visual of its own depth that an X server without a
    // compositor never receives the toast's pixels in. It paints every pixel it owns.
    setAttribute(Qt::WA_OpaquePaintEvent);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(0, 0, 0, 38));
    shadow->setBlurRadius(15.0);
    setGraphicsEffect(shadow);

    const QString skin = NXGUI::NxSetting::GetInstance()
                             ->ReadValue(QStringLiteral("SkinStyle"), QStringLiteral("SkinFolder"), QString())
                             .toString();
    if (skin == QLatin1String("DustyBlue")) {
        m_pPanel->setStyleSheet(QStringLiteral("background-color:white;"));
        m_pLabel->setStyleSheet(QStringLiteral("QLabel{background-color:white;}"));
        m_edge = QColor(0xd9, 0xd9, 0xd9);
    } else if (skin == QLatin1String("Dark")) {
        m_pPanel->setStyleSheet(QStringLiteral("background-color:#515151;"));
        m_pLabel->setStyleSheet(QStringLiteral("QLabel{background-color:#515151;}"));
        m_edge = QColor(0x3a, 0x3a, 0x3a);
    }
}

void NotifyWidget::paintEvent(QPaintEvent*)
{
    // The one-pixel edge around the panel and the text, where the shadow falls.
    QPainter painter(this);
    painter.fillRect(rect(), m_edge.isValid() ? m_edge : palette().color(QPalette::Window));
}

NotifyWidget::~NotifyWidget()
{
    // A toast may die with its area before its countdown ends: leave the list now.
    if (m_pManager)
        m_pManager->removeToast(this);
}

void NotifyWidget::setContent(const QString& text, int type)
{
    if (type != 0)
        m_pPicture->setStyleSheet(
            QStringLiteral("QWidget{background-image:url(./Skin/DustyBlue/Formkit/NotifyWidget/alert_error.png);}"));
    else
        m_pPicture->setStyleSheet(QStringLiteral(
            "QWidget{background-image:url(./Skin/DustyBlue/Formkit/NotifyWidget/alert_correctness.png);}"));
    m_pLabel->setText(text);
}

QString NotifyWidget::text() const
{
    return m_pLabel->text();
}

void NotifyWidget::startDisplay(int ms)
{
    if (m_nTimerId != -1)
        return;
    m_dOpacity = 1.0;
    m_nTimerId = startTimer(kTickMs, Qt::CoarseTimer);
    m_nDisplayTime = ms;
    m_nElapsed = 0;
}

void NotifyWidget::applyOpacity()
{
    setWindowOpacity(m_dOpacity);
    // Window opacity does nothing on a child widget: fade the last ticks through an
    // opacity effect in place of the drop shadow. A native toast (over native video)
    // has nothing to blend with that an X server without a compositor shows: it stays
    // whole until it closes.
    if (m_dOpacity < 1.0 && !internalWinId()) {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(this);
            setGraphicsEffect(effect);
        }
        effect->setOpacity(qBound(0.0, m_dOpacity, 1.0));
    }
}

void NotifyWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_nTimerId)
        return;
    m_nElapsed += kTickMs;
    if (m_nElapsed > m_nDisplayTime)
        m_dOpacity -= kFadeStep;
    applyOpacity();
    if (m_dOpacity <= 0.0) {
        killTimer(m_nTimerId);
        m_nTimerId = -1;
        if (m_pManager)
            m_pManager->removeToast(this);
        close();
    }
}
