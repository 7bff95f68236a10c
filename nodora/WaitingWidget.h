#pragma once

// The page's busy indicator: a frameless animated picture shown modally
// while a search, an add run or a batch operation runs; closed by its owner
// (a normal end) or by its time-out or Escape when allowed (an abnormal end,
// which emits sgnUnNormalExit). One object serves many waits.

#include <QDialog>

class QLabel;
class QMovie;
class QTimer;

class WaitingWidget : public QDialog {
    Q_OBJECT
public:
    explicit WaitingWidget(QWidget* parent = nullptr);
    ~WaitingWidget() override;

    // Seconds; -1: no time-out. Tests shrink it through the kit's time scale.
    void SetTimeOut(int seconds) { m_nTimeOut = seconds; }
    int TimeOut() const { return m_nTimeOut; }
    void SetPressESCToCancel(bool allowed) { m_bEscAllowed = allowed; }
    // Runs modally until the wait ends.
    void StartWaiting();
    void StopWaiting(bool bNormal);

signals:
    void sgnUnNormalExit();

public slots:
    void OnTimeOutToStopWaiting();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_pLabel;
    QMovie* m_pMovie;
    QTimer* m_pTimer;
    int m_nTimeOut = -1;
    bool m_bEscAllowed = false;
};
