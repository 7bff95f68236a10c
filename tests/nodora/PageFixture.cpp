/*
 * Runs the device manager's page inside a test: a simulated world, the service loaded into this
 * process, and the page in a host window, driven by real mouse clicks. SetUp prepares the user
 * directory, operator log and world, then loads the service; a test opens the page itself, so it
 * can add devices or watch events before that. Bus events collect in a list behind a mutex, while
 * what the operator sees is read from the table's model. The service answers later, so a test
 * waits with WaitFor or Settle between an act and its check.
 */
#include "PageFixture.h"

#include "DeviceCipher.h"
#include "PageHost.h"

#include <chronica/QOperatorDB.h>
#include <formkit/views/NxTableView.h>
#include <formkit/views/NxTableViewItemDelegate.h>
#include <formkit/views/NxViewItemData.h>
#include <foundation/EventBus.h>
#include <foundation/HostEvents.h>
#include <services/devicemgr/DeviceEvents.h>
#include <simworld/SimControl.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <map>
#include <thread>

using velmora::sim::SimControl;

// The parts are joined as plain text with no escaping, so a quote or backslash in the name or
// address would break the JSON. The user and password are the ones AddFromThread and FileWith use;
// a change here must be made there too.
std::string PageFixture::Decoder(const std::string& name, const std::string& ip, int vendorType)
{
    return "{\"id\": \"" + name + "\", \"name\": \"" + name + "\", \"ip\": \"" + ip +
           "\", \"port\": 37777, \"vendorType\": " + std::to_string(vendorType) +
           ", \"channels\": 2, \"users\": [{\"name\": \"admin\", \"password\": \"admin123\"}]}";
}

// Aardvark has the last address but the first name in the alphabet, so sorting by name and sorting
// by address give different orders.
std::string PageFixture::WorldText()
{
    return "{\"decoders\": [" + Decoder("Alpha", "10.1.0.1") + "," + Decoder("Bravo", "10.1.0.2") + "," +
           Decoder("Charlie", "10.1.0.3") + "," + Decoder("Delta", "10.1.0.4") + "," + Decoder("Aardvark", "10.1.0.5") +
           "], \"platforms\": []}";
}

void PageFixture::SetUp()
{
    ASSERT_TRUE(m_userDir.isValid());
    qputenv("VELMORA_USER_DIR", m_userDir.path().toUtf8());
    QOperatorDB::GetInstance()->connectDataBase("QSQLITE", "nodora-page-test");
    ASSERT_TRUE(QOperatorDB::GetInstance()->createTable());
    // The device file must be in place before LoadProgram, so that the service finds it when it
    // starts.
    if (!InitialFile().isEmpty())
        WriteFile(InitialFile());

    std::string error;
    ASSERT_TRUE(SimControl::loadWorldText(WorldText(), &error)) << error;
    SimControl::clearFaults();
    SimControl::setTimeScale(0.001);
    SimControl::setReconnectDelay(50);
    LoadProgram();
}

void PageFixture::LoadProgram()
{
    m_loader.reset(new nsPlatSvrMgr::CPlatSvrMgr(QString::fromLocal8Bit(qgetenv("VELMORA_APP_DIR"))));
    m_bus = m_loader->GetSvrBus();
    ASSERT_NE(m_bus, nullptr);
    CEventBus* bus = m_bus->GetEventBus();
    auto record = [this](const QString& text) {
        std::lock_guard<std::mutex> lock(m_eventMutex);
        m_events.append(text);
    };
    // Subscribing comes before LoadSvr, so events sent while the service loads are recorded too.
    bus->Subscribe<DeviceMgr::DeviceDeletedEvent>(
        [record](const DeviceMgr::DeviceDeletedEvent& e) { record(QString("deleted u%1").arg(e.uniqueId)); });
    bus->Subscribe<DeviceMgr::DeviceLogoutEvent>(
        [record](const DeviceMgr::DeviceLogoutEvent& e) { record(QString("logout u%1").arg(e.uniqueId)); });
    bus->Subscribe<DeviceMgr::tagOrgDevice>([record](const DeviceMgr::tagOrgDevice& d) {
        // The text reads like "update u7 on=1". The blank after the id matters to tests that
        // filter by prefix: "update u1 " does not match device 10.
        record(QString("%1 u%2 on=%3").arg(d.isUpdate ? "update" : "add").arg(d.uniqueId).arg(d.online));
    });
    if (WithNodolink()) {
        ASSERT_TRUE(m_loader->LoadSvr("Nodolink.dll"));
    }
    ASSERT_TRUE(m_loader->LoadSvr("Nodora.dll"));
    m_proxy.reset(new SDKDeviceMgrSvr(m_bus->GetContext()));
    m_boxes.PressByDefault(TestSupport::MessageBoxScript::First);
}

// Taken down in the reverse order of building: the page first, then the proxy, which was made from
// the bus context, then the loader that supplied the bus.
void PageFixture::TearDown()
{
    ClosePage();
    m_proxy.reset();
    m_loader.reset();
    SimControl::clearFaults();
    qunsetenv("VELMORA_USER_DIR");
}

// The user directory, the log database and the simulated world stay, so the second run starts from
// the device file the first one left. Events are cleared only once the old loader is gone, so the
// list then holds the new run alone.
void PageFixture::StartAgain()
{
    ClosePage();
    m_proxy.reset();
    m_loader.reset();
    {
        std::lock_guard<std::mutex> lock(m_eventMutex);
        m_events.clear();
    }
    LoadProgram();
}

void PageFixture::OpenPage()
{
    m_host.reset(new QWidget());
    m_host->resize(1280, 720);
    m_page = NodoraTest::RequestPage(m_bus, m_host.get());
    ASSERT_TRUE(m_page);
    ASSERT_EQ(m_page->objectName(), "CDevMgrWidget");
    m_view = m_page->findChild<NXGUI::NxTableView*>("tableView");
    ASSERT_NE(m_view, nullptr);
    m_host->show();
    // Clicks are aimed by on-screen geometry, so the window must be up before a test goes on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
}

void PageFixture::OpenWithAlphaAndBravo()
{
    OpenPage();
    ASSERT_TRUE(AddFromThread("10.1.0.1"));
    ASSERT_TRUE(AddFromThread("10.1.0.2"));
    ASSERT_TRUE(WaitFor([&] { return Rows() == 2 && Online(0) && Online(1); }));
    Settle();
}

void PageFixture::ClosePage()
{
    m_host.reset();
    QCoreApplication::processEvents();
}

// The condition is tested before the deadline, so one that already holds returns at once, and one
// that comes true in the last round still counts. Events are processed between tests; without
// that, results posted to this thread would never reach the page.
bool PageFixture::WaitFor(const std::function<bool()>& done, int ms)
{
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + ms;
    while (!done()) {
        if (QDateTime::currentMSecsSinceEpoch() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qSleep(1);
    }
    return true;
}

// Pool tasks finish first, then their posted results are delivered. The 120 ms wait outlasts the
// page's 100 ms timers, and as those may start new tasks, the pool is waited for and the events
// delivered once more.
void PageFixture::Settle()
{
    m_bus->GetTaskPool()->Wait(0);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QTest::qWait(120); // the page's 100 ms delete and add timers
    m_bus->GetTaskPool()->Wait(0);
    QCoreApplication::processEvents();
}

QAbstractItemModel* PageFixture::Model() const
{
    return m_view->model();
}

int PageFixture::Rows() const
{
    return Model()->rowCount();
}

QString PageFixture::Cell(int row, int column) const
{
    return Model()->index(row, column).data().toString();
}

long long PageFixture::IdAt(int row) const
{
    return Model()->index(row, 0).data(Qt::UserRole).toLongLong();
}

// Compares with the text shown, so this machine is found as "Local" and not as 127.0.0.1. Returns
// the first match, or -1. Sorting, adding or deleting moves rows, so look the row up again instead
// of keeping its number.
int PageFixture::RowOf(const QString& address) const
{
    for (int row = 0; row < Rows(); ++row) {
        if (Cell(row, 2) == address)
            return row;
    }
    return -1;
}

// Reads the flag behind the cell, not its text, which changes with the language and may show why a
// login failed.
bool PageFixture::Online(int row) const
{
    return Model()->index(row, 6).data(Qt::UserRole).toBool();
}

QStringList PageFixture::Column(int column) const
{
    QStringList texts;
    for (int row = 0; row < Rows(); ++row)
        texts.append(Cell(row, column));
    return texts;
}

QString PageFixture::FilePath() const
{
    return m_userDir.path() + "/Organization/OrganizationDevice.xml";
}

QByteArray PageFixture::FileBytes() const
{
    QFile file(FilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void PageFixture::WriteFile(const QByteArray& bytes) const
{
    QDir().mkpath(m_userDir.path() + "/Organization");
    QFile file(FilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing or unreadable file gives an empty list, just like a file with no devices. An attribute
// that is absent or not a number reads as 0.
std::vector<FileRecord> PageFixture::FileRecords() const
{
    std::vector<FileRecord> records;
    QDomDocument doc;
    if (!doc.setContent(FileBytes()))
        return records;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        records.push_back({e.attribute("idUnique").toLongLong(), e.attribute("name"), e.attribute("domain"),
                           e.attribute("port").toInt(), e.attribute("type").toInt()});
    return records;
}

QByteArray PageFixture::FileWith(const std::vector<FileRecord>& records, const QByteArray& key, const QByteArray& iv)
{
    const CipherKey cipher = key.isEmpty() ? CipherKey::Default() : CipherKey{key, iv};
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\""));
    QDomElement root = doc.createElement("OrganizationDevice");
    doc.appendChild(root);
    for (const FileRecord& r : records) {
        QDomElement e = doc.createElement("Device");
        e.setAttribute("idUnique", QString::number(r.id));
        e.setAttribute("name", r.name);
        e.setAttribute("domain", r.domain);
        e.setAttribute("port", QString::number(r.port));
        e.setAttribute("username", "admin");
        e.setAttribute("type", QString::number(r.type));
        // The world's password, encrypted as the page writes it.
        e.setAttribute("password", EncodePasswordAttribute(cipher, "admin123"));
        root.appendChild(e);
    }
    return doc.toByteArray(4);
}

QStringList PageFixture::LogTexts(int type) const
{
    std::vector<tagOperatorLog> rows;
    // These bounds are no real dates but the lowest and highest texts of their form, so that every
    // time stamp falls between them.
    QOperatorDB::GetInstance()->queryTable("0000-00-00 00:00:00", "9999-99-99 99:99:99", static_cast<E_LOG_TYPE>(type),
                                           rows);
    QStringList texts;
    for (const tagOperatorLog& row : rows)
        texts.append(QString::fromUtf8(row.content));
    return texts;
}

QStringList PageFixture::Events() const
{
    std::lock_guard<std::mutex> lock(m_eventMutex);
    return m_events;
}

void PageFixture::Click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// Gives null for an unknown name, which Click then reports as a failure.
QPushButton* PageFixture::Button(const char* name) const
{
    return m_page->findChild<QPushButton*>(name);
}

namespace {
// The kit's own hit test: where the table's delegate puts each picture.
class PictureProbe : public NXGUI::NxTableViewItemDelegate {
public:
    using NxTableViewItemDelegate::GetItemPixmapRect;
};
} // namespace

void PageFixture::ClickPicture(int row, int n)
{
    const QModelIndex index = Model()->index(row, 8);
    ASSERT_TRUE(index.isValid()) << "row " << row;
    const auto picture = index.data(NXGUI::struTreeViewData::PixmapRole(n)).value<NXGUI::ItemPixmapValue>();
    ASSERT_FALSE(picture.Pixmap(NXGUI::ItemPixmapValue::PixmapNormal).isNull()) << "picture " << n << " has no art";
    // Scrolling must come before visualRect, whose result depends on the scroll position. The
    // rectangle is in viewport coordinates, so the mouse events go to the viewport and not to the
    // view.
    m_view->scrollTo(index);
    QStyleOptionViewItem option;
    option.rect = m_view->visualRect(index);
    option.widget = m_view;
    const auto alignment = static_cast<Qt::Alignment>(index.data(NXGUI::struTreeViewData::PixmapAlignmentRole).toInt());
    const QRect where =
        PictureProbe().GetItemPixmapRect(NXGUI::struTreeViewData::PixmapRole(n), option, index, alignment);
    ASSERT_FALSE(where.isEmpty()) << "picture " << n << " takes no place";
    QTest::mouseMove(m_view->viewport(), where.center());
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, where.center());
}

void PageFixture::ClickHeader(int section)
{
    QHeaderView* header = m_view->header();
    // The middle of the section: one that starts at 100 and is 80 wide is clicked at x = 140.
    const QPoint where(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                       header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, where);
}

void ClickCheckBox(QAbstractItemView* view, const QModelIndex& index)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    // Set after initFrom, which fills in the whole widget's rectangle. Without the check indicator
    // feature below, the style would reserve no place for the box.
    option.rect = view->visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

void PageFixture::CheckRow(int row)
{
    ClickCheckBox(m_view, Model()->index(row, 0));
}

void PageFixture::ShowCards()
{
    Click(Button("btnChart"));
    Settle();
}

// The cards come in the order of the object tree, not of the screen; sort them by position where
// order matters.
QList<QWidget*> PageFixture::Cards() const
{
    QList<QWidget*> cards;
    for (QWidget* w : m_page->findChildren<QWidget*>("CDeviceWidget"))
        cards.append(w);
    return cards;
}

QWidget* PageFixture::CardOf(const QString& address) const
{
    for (QWidget* card : Cards()) {
        QLabel* ip = card->findChild<QLabel*>("label_let_Ip");
        if (ip && ip->text() == address)
            return card;
    }
    return nullptr;
}

// Calls the service from a second thread, as a caller other than the page would. The join blocks
// this thread without processing events, so the new row may not be there on return: wait for it.
// An address without a listed name is used as the name itself.
bool PageFixture::AddFromThread(const std::string& ip, int port, int kind)
{
    static const std::map<std::string, std::string> names = {{"10.1.0.1", "Alpha"},    {"10.1.0.2", "Bravo"},
                                                             {"10.1.0.3", "Charlie"},  {"10.1.0.4", "Delta"},
                                                             {"10.1.0.5", "Aardvark"}, {"10.1.0.6", "Echo"}};
    const std::string name = names.count(ip) ? names.at(ip) : ip;
    bool ok = false;
    std::thread adder([&] {
        ok = m_proxy->AddDevice(name.c_str(), ip.c_str(), static_cast<unsigned short>(port), "admin", "admin123", kind);
    });
    adder.join();
    return ok;
}
