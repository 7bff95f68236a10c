#pragma once

// The editor of one window's tour sources, shown by the canvas's "Channel
// List". Least stand-in: it keeps what it was given.

#include <services/tvwall/TVWallRecords.h>

#include <QString>
#include <QWidget>

#include <vector>

class ChannelListWidget : public QWidget {
    Q_OBJECT
public:
    explicit ChannelListWidget(QWidget* parent = nullptr) : QWidget(parent) {}

    void setWindowSources(long devId, QString compositeId, int windowId,
                          std::vector<Panolink::WindowSource_t> sources, bool touring)
    {
        m_lDevId = devId;
        m_strCompositeId = compositeId;
        m_iWindowId = windowId;
        m_vecSources = sources;
        m_bTouring = touring;
    }

    long DeviceId() const { return m_lDevId; }
    QString CompositeId() const { return m_strCompositeId; }
    int WindowId() const { return m_iWindowId; }
    const std::vector<Panolink::WindowSource_t>& Sources() const { return m_vecSources; }
    bool Touring() const { return m_bTouring; }

private:
    long m_lDevId = 0;
    QString m_strCompositeId;
    int m_iWindowId = 0;
    std::vector<Panolink::WindowSource_t> m_vecSources;
    bool m_bTouring = false;
};
