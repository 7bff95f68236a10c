#pragma once

// Stand-ins for the operator in tests of pages: message boxes answered from a
// script and toasts recorded, both without anything shown. Each object installs
// itself for its lifetime and puts back whatever was installed before.
#include <formkit/FormkitExport.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/feedback/NotifyManager.h>

#include <QList>
#include <QPair>
#include <QQueue>

namespace NXGUI {

class FORMKIT_EXPORT NxMessageBoxScript : public NxMessageBoxCapture {
public:
    NxMessageBoxScript();
    ~NxMessageBoxScript() override;
    NxMessageBoxScript(const NxMessageBoxScript&) = delete;
    NxMessageBoxScript& operator=(const NxMessageBoxScript&) = delete;

    // The next box is answered with this value (queued, first in first out).
    void PushAnswer(int answer);
    // Used when the queue is empty: 0 (the box closed without a button) unless
    // set; -1 lets the box run for real.
    void SetDefaultAnswer(int answer);

    // Every box seen, in order (the box pointer is cleared: it lives only during the call).
    const QList<NxMessageBoxRequest>& Requests() const { return m_requests; }
    QStringList Texts() const;

    bool OnMessageBox(const NxMessageBoxRequest& request, int* answer) override;

private:
    NxMessageBoxCapture* m_previous;
    QQueue<int> m_answers;
    int m_defaultAnswer = 0;
    QList<NxMessageBoxRequest> m_requests;
};

class FORMKIT_EXPORT NxToastRecorder : public NotifyCapture {
public:
    NxToastRecorder();
    ~NxToastRecorder() override;
    NxToastRecorder(const NxToastRecorder&) = delete;
    NxToastRecorder& operator=(const NxToastRecorder&) = delete;

    // (text, type) of every toast posted, in order.
    const QList<QPair<QString, int>>& Toasts() const { return m_toasts; }
    QStringList Texts() const;

    void OnNotify(const QString& text, int type) override;

private:
    NotifyCapture* m_previous;
    QList<QPair<QString, int>> m_toasts;
};

} // namespace NXGUI
