#pragma once

// A wall settings panel. Least stand-in: the page's tool does nothing yet.

#include <QFrame>

class SubTitleSettingWidget : public QFrame {
    Q_OBJECT
public:
    explicit SubTitleSettingWidget(QWidget* parent = nullptr) : QFrame(parent) {}
};
