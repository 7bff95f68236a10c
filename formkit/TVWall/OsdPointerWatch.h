#pragma once

// Tells where the pointer goes, anywhere in the application, while asked to: a
// caption the pointer rests on may be left for a native video window, the tool
// bar or another program, none of which tells the caption.
#include <QObject>
#include <QPoint>

#include <functional>

namespace NXGUI {

class OsdPointerWatch : public QObject {
public:
    OsdPointerWatch(std::function<void(const QPoint& global)> moved, QObject* parent);
    ~OsdPointerWatch() override;

    void SetWatching(bool watching);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QPoint& global)> m_moved;
    bool m_bWatching = false;
};

} // namespace NXGUI
