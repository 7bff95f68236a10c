#pragma once

#include <formkit/FormkitExport.h>

#include <QDialog>

class QLabel;
class QMovie;
class QTimer;

namespace NXGUI {

class NxBusySpinner;

// A modal busy indicator: a frameless transparent dialog showing an animated
// loading picture until the caller stops it, a time-out expires or (when allowed)
// Escape is pressed.
class FORMKIT_EXPORT WaitWidget : public QDialog {
    Q_OBJECT
public:
    explicit WaitWidget(QWidget* parent = nullptr);
    ~WaitWidget() override;

    void StartWaiting();
    void StopWaiting(bool normal);
    void SetTimeOut(int seconds);
    void SetPressESCToCancel(bool enable);
    bool GetIfCanceled();

    bool isWaiting() const { return m_bWaiting; }
    // True when the loading picture was missing and the drawn spinner stands in.
    bool usesFallbackSpinner() const { return m_pSpinner != nullptr; }
    QMovie* movie() const { return m_pMovie; }

signals:
    void sgnUnNormalExit();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void OnTimeOutToStopWaiting();

private:
    QLabel* m_pLabel = nullptr;
    QMovie* m_pMovie = nullptr;
    QTimer* m_pTimer = nullptr;
    QWidget* m_pContainer = nullptr;
    NxBusySpinner* m_pSpinner = nullptr;
    int m_nTimeOut = -1;
    bool m_bEscToCancel = false;
    bool m_bWaiting = false;
};

} // namespace NXGUI
