#pragma once

#include <formkit/FormkitExport.h>

#include <QWidget>

namespace NXGUI {

// A drawn busy spinner: the busy dialog shows it when its loading picture is
// missing, so the blocked interface still says why it is blocked.
class FORMKIT_EXPORT NxBusySpinner : public QWidget {
    Q_OBJECT
public:
    explicit NxBusySpinner(QWidget* parent = nullptr);

    void start();
    void stop();
    bool isSpinning() const { return m_timerId != -1; }
    int step() const { return m_step; }

    static const int kSize = 48;
    static const int kSpokes = 12;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int m_timerId = -1;
    int m_step = 0;
};

} // namespace NXGUI
