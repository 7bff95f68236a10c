/*
 * Takes the manager's single capture slot and stores each posted toast, without passing it on to
 * the capture it displaced.
 */
#include <formkit/feedback/NxFeedbackScript.h>

namespace NXGUI {

NxToastRecorder::NxToastRecorder() : m_previous(NotifyManager::capture())
{
    NotifyManager::setCapture(this);
}

NxToastRecorder::~NxToastRecorder()
{
    // If a newer capture has been installed meanwhile, it stays in place.
    if (NotifyManager::capture() == this)
        NotifyManager::setCapture(m_previous);
}

QStringList NxToastRecorder::Texts() const
{
    QStringList texts;
    for (const auto& toast : m_toasts)
        texts.append(toast.first);
    return texts;
}

void NxToastRecorder::OnNotify(const QString& text, int type)
{
    m_toasts.append(qMakePair(text, type));
}

} // namespace NXGUI
