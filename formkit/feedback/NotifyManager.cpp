/*
 * Static calls reach one manager, created on first use, which hands each posted text to the
 * capture and then, if an area is set, builds a NotifyWidget above that area's top edge. A shared
 * slide timer moves the stack down, laying it out from the newest toast at the top to the oldest
 * at the bottom. A toast starts its own countdown once its slot lies inside the area. The list
 * holds guarded pointers, so dead entries are pruned before positions are read from it.
 */
#include <formkit/feedback/NotifyManager.h>

#include <formkit/feedback/NotifyWidget.h>

#include <QFont>
#include <QFontMetrics>
#include <QTimerEvent>
#include <QWidget>

namespace {
const int kToastWidth = 240;
const int kToastHeight = 40;
const int kToastTallHeight = 60;
const int kWideTextWidth = 223;
const int kSlideTickMs = 40;
const int kSlideStep = 4;
const int kDisplayMs = 3000;
NotifyManager* g_notifyManager = nullptr;
} // namespace

NotifyCapture::~NotifyCapture() = default;

NotifyManager::NotifyManager() : QObject(nullptr) {}

NotifyManager::~NotifyManager() = default;

NotifyManager* NotifyManager::instance()
{
    if (!g_notifyManager)
        g_notifyManager = new NotifyManager();
    return g_notifyManager;
}

void NotifyManager::setNotifyArea(QWidget* widget, int left, int top, int width, int height)
{
    NotifyManager* self = instance();
    self->m_pArea = widget;
    self->m_areaRect = QRect(left, top, width, height);
}

void NotifyManager::addNotify(const QString& text)
{
    addNotify(text, 0);
}

void NotifyManager::addNotify(const QString& text, MsgType type)
{
    instance()->add(text, type);
}

void NotifyManager::setCapture(NotifyCapture* capture)
{
    instance()->m_pCapture = capture;
}

NotifyCapture* NotifyManager::capture()
{
    return instance()->m_pCapture;
}

QVector<NotifyWidget*> NotifyManager::toasts() const
{
    QVector<NotifyWidget*> live;
    for (const QPointer<NotifyWidget>& toast : m_toasts) {
        if (toast)
            live.append(toast.data());
    }
    return live;
}

void NotifyManager::pruneDead()
{
    // Runs backwards so that removing an entry doesn't shift the ones still to be checked.
    for (int i = m_toasts.size() - 1; i >= 0; --i) {
        if (!m_toasts[i])
            m_toasts.remove(i);
    }
}

void NotifyManager::removeToast(NotifyWidget* toast)
{
    // A toast may call this twice, at the end of its countdown and again from its destructor; the
    // second call finds no entry and changes nothing.
    for (int i = 0; i < m_toasts.size(); ++i) {
        if (m_toasts[i].data() == toast) {
            m_toasts.remove(i);
            break;
        }
    }
}

void NotifyManager::add(const QString& text, MsgType type)
{
    if (m_pCapture)
        m_pCapture->OnNotify(text, type);
    if (!m_pArea)
        return;
    pruneDead();

    auto* toast = new NotifyWidget(m_pArea);
    toast->setManager(this);
    toast->setContent(text, type);

    QFont font(QStringLiteral("MicrosoftYaHei"));
    font.setPointSize(12);
    // The width of the text on one line picks the height: 223 pixels still gives 40, 224 gives 60.
    const int textWidth = QFontMetrics(font).boundingRect(text).width();
    toast->setFixedSize(kToastWidth, textWidth > kWideTextWidth ? kToastTallHeight : kToastHeight);

    // The first toast starts at -40 and needs ten ticks of 4 pixels to reach 0.
    if (!m_toasts.isEmpty())
        toast->move(0, m_toasts.last()->geometry().top() - kToastHeight);
    else
        toast->move(0, -kToastHeight);
    toast->show();
    m_toasts.append(toast);

    if (m_nSlideTimerId == -1)
        m_nSlideTimerId = startTimer(kSlideTickMs, Qt::CoarseTimer);
}

void NotifyManager::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_nSlideTimerId)
        return;
    pruneDead();
    if (m_toasts.isEmpty())
        return;
    int y = m_toasts.last()->geometry().top() + kSlideStep;
    for (int i = m_toasts.size() - 1; i >= 0; --i) {
        NotifyWidget* toast = m_toasts[i];
        // This repeats on later ticks, but startDisplay ignores a toast whose timer is already
        // running, so the countdown isn't restarted.
        if (y >= 0)
            toast->startDisplay(kDisplayMs);
        toast->move(toast->x(), y);
        y += toast->height();
    }
    // The newest toast is the topmost, so once it is inside, the whole stack is; add starts the
    // timer again.
    if (!m_toasts.isEmpty() && m_toasts.last()->geometry().top() >= 0) {
        killTimer(m_nSlideTimerId);
        m_nSlideTimerId = -1;
    }
}
