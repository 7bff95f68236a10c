#pragma once

// The caption list of a screen block. Least stand-in: the signals the page
// handles.

#include "module/PanoviewMetaTypes.h"

#include <QFrame>

class SubTitleManageWidget : public QFrame {
    Q_OBJECT
public:
    explicit SubTitleManageWidget(QWidget* parent = nullptr) : QFrame(parent) {}

signals:
    void sgAddOSD(QString compositeId, Panolink::OSDInfo_t osdInfo);
    void sgShowOSD(QString compositeId, std::vector<int> osdIds, bool show);
    void sgDeleteOSD(QString compositeId, std::vector<Panolink::OSDInfo_t> vOSD);
};
