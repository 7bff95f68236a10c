#pragma once

// A wall settings panel. Least stand-in: the page's tool does nothing yet.

#include <QFrame>

class SignalAdjustWidget : public QFrame {
    Q_OBJECT
public:
    explicit SignalAdjustWidget(QWidget* parent = nullptr) : QFrame(parent) {}
};
