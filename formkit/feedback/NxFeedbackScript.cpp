#include <formkit/feedback/NxFeedbackScript.h>

namespace NXGUI {

NxMessageBoxScript::NxMessageBoxScript() : m_previous(NxMessageBox::Capture())
{
    NxMessageBox::SetCapture(this);
}

NxMessageBoxScript::~NxMessageBoxScript()
{
    if (NxMessageBox::Capture() == this)
        NxMessageBox::SetCapture(m_previous);
}

void NxMessageBoxScript::PushAnswer(int answer)
{
    m_answers.enqueue(answer);
}

void NxMessageBoxScript::SetDefaultAnswer(int answer)
{
    m_defaultAnswer = answer;
}

QStringList NxMessageBoxScript::Texts() const
{
    QStringList texts;
    for (const NxMessageBoxRequest& request : m_requests)
        texts.append(request.text);
    return texts;
}

bool NxMessageBoxScript::OnMessageBox(const NxMessageBoxRequest& request, int* answer)
{
    NxMessageBoxRequest kept = request;
    kept.box = nullptr;
    m_requests.append(kept);
    const int value = m_answers.isEmpty() ? m_defaultAnswer : m_answers.dequeue();
    if (value < 0)
        return false;
    *answer = value;
    return true;
}

NxToastRecorder::NxToastRecorder() : m_previous(NotifyManager::capture())
{
    NotifyManager::setCapture(this);
}

NxToastRecorder::~NxToastRecorder()
{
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
