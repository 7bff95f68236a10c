#pragma once

// A wall settings panel. Least stand-in: the page's tool does nothing yet.

#include <QFrame>

class DisplayRegionWidget : public QFrame {
    Q_OBJECT
public:
    explicit DisplayRegionWidget(QWidget* parent = nullptr) : QFrame(parent) {}
};
