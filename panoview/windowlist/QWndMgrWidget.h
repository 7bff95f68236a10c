#pragma once

// The window list panel of the selected screen. Least stand-in: the signals
// the page connects.

#include <QFrame>

class QWndMgrWidget : public QFrame {
    Q_OBJECT
public:
    explicit QWndMgrWidget(QWidget* parent = nullptr) : QFrame(parent) {}

signals:
    void sngLockWindow(long lDevID, QString strComsiteID, int iWindowID, bool bLock);
    void sngDelWindow(long lDevID, QString strComsiteID, int iWindowID);
    void sngWindowSelect(long lDevID, QString strComsiteID, int iWindowID);
};
