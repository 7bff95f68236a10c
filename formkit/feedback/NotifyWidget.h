#pragma once

#include <formkit/FormkitExport.h>

#include <QColor>
#include <QWidget>

class NotifyManager;
class QLabel;

// One toast: a 240-pixel strip with a success or error picture and the message.
// It closes (and deletes) itself at the end of its countdown.
class FORMKIT_EXPORT NotifyWidget : public QWidget {
public:
    explicit NotifyWidget(QWidget* area);
    ~NotifyWidget() override;

    void setManager(NotifyManager* manager) { m_pManager = manager; }
    void setContent(const QString& text, int type);
    void startDisplay(int ms);

    QString text() const;
    QWidget* pictureWidget() const { return m_pPicture; }
    QWidget* panelWidget() const { return m_pPanel; }
    QLabel* textLabel() const { return m_pLabel; }
    int fadeTimerId() const { return m_nTimerId; }
    double opacity() const { return m_dOpacity; }
    int elapsed() const { return m_nElapsed; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void applyOpacity();

    NotifyManager* m_pManager = nullptr;
    QLabel* m_pLabel = nullptr;
    QWidget* m_pPicture = nullptr;
    QWidget* m_pPanel = nullptr;
    QColor m_edge;
    int m_nTimerId = -1;
    double m_dOpacity = -1.0;
    int m_nDisplayTime = 10;
    int m_nElapsed = 10;
};
