#pragma once

// A wall settings panel. Least stand-in: the page's tool does nothing yet.

#include <QFrame>

class ImageManageWidget : public QFrame {
    Q_OBJECT
public:
    explicit ImageManageWidget(QWidget* parent = nullptr) : QFrame(parent) {}
};
