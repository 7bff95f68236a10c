#pragma once

// A wall settings panel. Least stand-in: the page's tool does nothing yet.

#include <QFrame>

class QScreenSwitchWidget : public QFrame {
    Q_OBJECT
public:
    explicit QScreenSwitchWidget(QWidget* parent = nullptr) : QFrame(parent) {}
};
