/*
 * Puts Take in place of Qt's message handler and buffers messages until WriteToLog drains them;
 * g_taker leads the static handler to its object.
 */
#include "QtWordsAside.h"

#include <foundation/Log.h>

#include <QMutexLocker>

#include <atomic>

namespace {
std::atomic<QtWordsAside*> g_taker{nullptr};
} // namespace

QtWordsAside::QtWordsAside()
{
    QtWordsAside* none = nullptr;
    // If another object is already taking, this one stays passive and its Stop does nothing.
    if (!g_taker.compare_exchange_strong(none, this))
        return;
    m_taking = true;
    m_previous = qInstallMessageHandler(Take);
}

QtWordsAside::~QtWordsAside()
{
    Stop();
    WriteToLog();
}

void QtWordsAside::Stop()
{
    if (!m_taking)
        return;
    m_taking = false;
    qInstallMessageHandler(m_previous);
    g_taker.store(nullptr);
}

void QtWordsAside::WriteToLog()
{
    QStringList said;
    {
        QMutexLocker lock(&m_mutex);
        // Swapped out so that logging runs without the mutex, which Take would need if Qt spoke
        // meanwhile.
        said.swap(m_said);
    }
    for (const QString& words : said)
        Foundation::Log(Foundation::LogLevel::Info, "[Qt] %s", words.toUtf8().constData());
}

void QtWordsAside::Take(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QtWordsAside* taker = g_taker.load();
    if (!taker || type == QtCriticalMsg || type == QtFatalMsg) {
        if (taker && taker->m_previous)
            taker->m_previous(type, context, message);
        return;
    }
    QMutexLocker lock(&taker->m_mutex);
    taker->m_said << message;
}
