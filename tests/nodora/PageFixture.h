#pragma once

// Loads Nodolink and Nodora through the program's loader into a fresh bus on
// a simulated world, asks for the page "DevManager" as the main window does,
// and drives the page offscreen with real mouse events. Message boxes and
// file choices are answered from scripts; the operator log and the device
// file live in a scratch data directory.

#include <FileChooserScript.h>
#include <MessageBoxScript.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <gtest/gtest.h>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QAbstractItemModel;
class QAbstractItemView;
class QModelIndex;
class QPushButton;
namespace NXGUI {
class NxTableView;
}

// Waits in real ms; simulated time runs a thousand times faster.
constexpr int kWaitMs = 10000;

// One record of the device file as the test reads it (passwords stay encrypted).
struct FileRecord {
    long long id;
    QString name;
    QString domain;
    int port;
    int type;
};

// Clicks the check box of a view's item as the mouse does.
void ClickCheckBox(QAbstractItemView* view, const QModelIndex& index);

class PageFixture : public ::testing::Test {
public:
    // The world (JSON text): by default five decoders (vendor type 26, a wall
    // decoder) Alpha, Bravo, Charlie, Delta, Aardvark at 10.1.0.1..5:37777,
    // admin/admin123.
    virtual std::string WorldText();
    static std::string Decoder(const std::string& name, const std::string& ip, int vendorType = 26);
    // The device file the page finds at start; empty: none.
    virtual QByteArray InitialFile() { return QByteArray(); }
    virtual bool WithNodolink() { return true; }

    void SetUp() override;
    void TearDown() override;

public:
    // Asks for the page as the main window does; the page starts its replay.
    void OpenPage();
    // Opens the page and adds Alpha (10.1.0.1) and Bravo (10.1.0.2) until
    // both are listed online.
    void OpenWithAlphaAndBravo();
    void ClosePage();
    // As a new start of the program: the page and the modules go, the
    // modules load again (the service numbers from 1 again).
    void StartAgain();
    void LoadProgram();

    bool WaitFor(const std::function<bool()>& done, int ms = kWaitMs);
    // The page has settled: no answer waits for its deferred work.
    void Settle();

    QAbstractItemModel* Model() const;
    int Rows() const;
    QString Cell(int row, int column) const;
    long long IdAt(int row) const;
    int RowOf(const QString& address) const;
    bool Online(int row) const;
    QStringList Column(int column) const;

    // The device file as it stands, and its exact bytes.
    std::vector<FileRecord> FileRecords() const;
    QByteArray FileBytes() const;
    QString FilePath() const;
    void WriteFile(const QByteArray& bytes) const;
    // The password of every record is the world's, encrypted with the key
    // and vector given (16 bytes each; empty: the built-in ones).
    static QByteArray FileWith(const std::vector<FileRecord>& records, const QByteArray& key = QByteArray(),
                               const QByteArray& iv = QByteArray());

    // Operator (2) or system (1) log texts, oldest first.
    QStringList LogTexts(int type) const;
    // Bus events of the service seen since the start, as short texts.
    QStringList Events() const;

    void Click(QWidget* widget);
    QPushButton* Button(const char* name) const;
    // Clicks picture n (1 modify, 2 information, 3 login/logout, 4 delete) of a row.
    void ClickPicture(int row, int n);
    // Clicks a column's header as the mouse does (the list sorts by it).
    void ClickHeader(int section);
    void CheckRow(int row);
    void ShowCards();
    QList<QWidget*> Cards() const;
    QWidget* CardOf(const QString& address) const;

    // Adds a device to the service from another thread, as a search or an
    // import of another page would.
    bool AddFromThread(const std::string& ip, int port = 37777, int kind = 1);

    QTemporaryDir m_userDir;
    std::unique_ptr<nsPlatSvrMgr::CPlatSvrMgr> m_loader;
    nsPlatSvrMgr::CSvrBus* m_bus = nullptr;
    std::unique_ptr<SDKDeviceMgrSvr> m_proxy;
    std::unique_ptr<QWidget> m_host;
    QPointer<QWidget> m_page;
    NXGUI::NxTableView* m_view = nullptr;
    TestSupport::MessageBoxScript m_boxes;
    TestSupport::FileChooserScript m_files;

    mutable std::mutex m_eventMutex;
    QStringList m_events;
};

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
