#pragma once

// The control of a curtain (component type 10, "Curtain"): the stroke as
// one of eleven pictures, and open, close and stop buttons.

#include "QControlFrame.h"

class QLabel;
class QPushButton;

class QCurtainControl : public QControlFrame {
    Q_OBJECT
public:
    // No code of the program emits or reads these; the signal is for others.
    enum CurtainStatus {
        CurtainOpening = 0,
        CurtainClosing = 1,
        CurtainStopped = 2,
    };
    Q_ENUM(CurtainStatus)

    explicit QCurtainControl(QWidget* parent = nullptr);
    ~QCurtainControl() override;

    void setBindStatus(bool bound) override;
    void setOnlineStatus(bool online) override;
    int ownDeviceType() const override;

    void setCurtainOpen();
    void setCurtainClose();
    void setCurtainStop();
    // Picture 10 - stroke / 10 (bound or unbound set); the tool tip "行程<s>%"
    // while bound.
    void setCurtainStroke(int stroke);
    int getCurtainStroke() const { return m_nStroke; }

signals:
    void switchStatusChanged(QCurtainControl::CurtainStatus emCurtainStatus);
    void curtainOpening();
    void curtainClosing();
    void curtainStopping();

private slots:
    void on_m_btnOpen_clicked();
    void on_m_btnClose_clicked();
    void on_m_btnStop_clicked();

private:
    void initControl(tagAmbixBaseControl* record) override;
    void initializationUi();
    void initStyle();
    // Sends Action (0 open, 1 close, 2 stop); the picture follows the next notification.
    void controlAction(int action);
    void runAction(int action);

    int m_nStroke = 0;
    QLabel* m_labCurtain = nullptr;
    QPushButton* m_btnOpen = nullptr;
    QPushButton* m_btnClose = nullptr;
    QPushButton* m_btnStop = nullptr;
};
