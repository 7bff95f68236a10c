#pragma once

// Toasts recorded for tests of pages, without anything shown. The recorder
// installs itself for its lifetime and puts back whatever was installed before.
#include <formkit/FormkitExport.h>
#include <formkit/feedback/NotifyManager.h>

#include <QList>
#include <QPair>
#include <QStringList>

namespace NXGUI {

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
