#pragma once

// The editor of one window's tour sources ("Channel List" of the canvas's
// window menu): a table of the sources with their stay time and stream type,
// one stay time or stream type for all, moves and deletes. Every change sends
// the window's whole new list at once; device walls show what the service
// reports back, platform walls what was sent. GUI thread only.

#include "canvas/WindowRequests.h"
#include "module/PanoviewMetaTypes.h"

#include <services/tvwall/ITVWall.h>

#include <QColor>
#include <QFrame>
#include <QString>

#include <functional>
#include <vector>

class ChannelListIntervalWidget;
class QMenu;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

class ChannelListWidget : public QFrame {
    Q_OBJECT
public:
    explicit ChannelListWidget(QWidget* parent = nullptr);

    void setWindowSources(long devId, const QString& compositeId, int windowId,
                          std::vector<Panolink::WindowSource_t> sources, bool touring);

    // Parts and state, for tests and the screen probe.
    QTableWidget* table() const { return m_pTableWidget; }
    QPushButton* intervalButton() const { return m_pBtnInterval; }
    QPushButton* streamTypeButton() const { return m_pBtnStreamType; }
    QMenu* streamTypeMenu() const { return m_pStreamMenu; }
    ChannelListIntervalWidget* intervalWidget() const { return m_pIntervalWidget; }
    const std::vector<Panolink::WindowSource_t>& sources() const { return m_vecSources; }
    bool isPlatform() const { return m_bPlatform; }
    // The operation cell's buttons of a row ("btnUp", "btnDown", "btnDel").
    QPushButton* rowButton(int row, const QString& name) const;

private slots:
    void sltHeaderViewSectionResized(int logicalIndex, int oldSize, int newSize);
    void sltHeaderViewGeometriesChanged();
    void sltTableWidgetCellClicked(int row, int column);
    void sltTableWidgetCellChanged(int row, int column);
    void sltBtnIntervalClicked();
    void sltBtnStreamTypeClicked();
    void sltBtnUpClicked();
    void sltBtnDownClicked();
    void sltBtnDelClicked();
    void sltGlobalIntervalChanged(int interval);
    void sltGlobalToMainStream();
    void sltGlobalToAssistantStream();
    void on_tableWidget_cellEntered(int row, int column);
    void sltDealWithGetWindowTourSource(Panolink::ITVWall::GetWindowTourSourceEvent event);
    // A cell committed with the value it had: Qt signals no change for it.
    void sltCellCommittedUnchanged(int row, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupForm();
    void sendWindowTour();
    // The page's TV-wall interface, asked for at each use.
    // Sends a request about the edited window through its block's order;
    // its number, 0 when refused.
    unsigned sendInOrder(WindowRequests::Kind kind, std::function<void(Panolink::ITVWall&, unsigned)> send) const;
    void refreshTable();
    void appendRow(const QString& address, const QString& channelName, int streamType, int stayTime, bool localInput);
    void placeHeaderButtons();
    void fillSourceFromChannel(long devId, int channelId, Panolink::WindowSource_t& source);
    bool isLocalInput(int channelId);
    void loadSkinColors();
    int rowOfButton(QObject* button) const;
    void colourRow(int row, const QColor& colour);
    int columnsWidth(int lastColumn) const;

    QVBoxLayout* m_pVerticalLayout = nullptr;
    QTableWidget* m_pTableWidget = nullptr;
    long m_lDeviceID = -1;
    QString m_strCompositeID;
    int m_nWindowID = -1;
    std::vector<Panolink::WindowSource_t> m_vecSources;
    bool m_bTouring = false;
    bool m_bPlatform = false;
    int m_nHoveredRow = -1;
    QColor m_normalColor;
    QColor m_hoverColor;
    bool m_bUpdating = false;
    // Tour writes of a device wall whose answers have not come yet. The
    // decoder answers one window's writes in the order they were sent; an
    // answer while later writes are still out shows a list the operator has
    // already changed, and is passed over. Every write is answered, refused
    // or not.
    int m_nWritesOut = 0;
    QPushButton* m_pBtnInterval = nullptr;
    QPushButton* m_pBtnStreamType = nullptr;
    QMenu* m_pStreamMenu = nullptr;
    ChannelListIntervalWidget* m_pIntervalWidget = nullptr;
};

// The text of a stream type code (0 main, 1 assistant, 5 preview), empty for others.
QString StreamTypeText(int streamType);
