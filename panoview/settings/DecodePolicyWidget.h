#pragma once

// A wall settings panel. Least stand-in: the page's tool does nothing yet.

#include <QFrame>

class DecodePolicyWidget : public QFrame {
    Q_OBJECT
public:
    explicit DecodePolicyWidget(QWidget* parent = nullptr) : QFrame(parent) {}
};
