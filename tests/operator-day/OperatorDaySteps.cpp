#include "OperatorDay.h"

namespace OperatorDayTest {

// 1. First start: the operator is set up, the home page shows its tiles.
void OperatorStage::FirstStart()
{
    ASSERT_TRUE(m_day.StartProgram(Skin())) << m_day.ProgramOutput().toStdString();
    ShownWidget user = InModal("LoginUserEdit", 60000);
    ASSERT_FALSE(user.classes.isEmpty()) << "no set-up dialog";
    ASSERT_NO_FATAL_FAILURE(TypeInto(user, kOperator));
    ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("LoginPasswordEdit"), kPassword, false));
    ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("LoginConfirmEdit"), kPassword, false));
    Keep("operator-set-up");
    ASSERT_NO_FATAL_FAILURE(Click(InModal("OkButton")));

    // The home page with its application tiles.
    for (const char* tile : {"TvWall", "Environment", "DevManager"})
        ASSERT_FALSE(Named(tile, 30000).classes.isEmpty()) << "no home-page tile " << tile;
    EXPECT_TRUE(NoModal());
    EXPECT_TRUE(QFile::exists(m_day.DataDir() + "/Operators.json"));
    Keep("home-page");

    // Help asks the desktop to open the manual of the application directory.
    ASSERT_NO_FATAL_FAILURE(Click(Named("UserButton")));
    const ShownWidget menu = m_day.WaitWidget([](const ShownWidget& w) { return w.name == "menu" && !w.items.empty(); });
    const auto help = std::find_if(menu.items.begin(), menu.items.end(), [](const ShownItem& i) { return i.name == "HelpAction"; });
    ASSERT_NE(help, menu.items.end()) << "no Help in the user menu";
    ClickAt(help->rect.center());
    const QString manual = QStringLiteral(VELMORA_APP_BIN_DIR "/manual.pdf");
    EXPECT_TRUE(Eventually([&] { return m_day.Ask("opened")["files"].toArray().contains(manual); }))
        << "Help did not open " << manual.toStdString();
    EXPECT_TRUE(NoModal()) << "Help answered with a box";
    QFile pdf(manual);
    EXPECT_TRUE(pdf.open(QIODevice::ReadOnly) && pdf.read(5) == "%PDF-") << "no manual in the application directory";
}

// The add dialog of the device-manager page filled in as the README's table says.
void OperatorStage::AddDevice(const QString& name, int kind, const QString& ip, int port, const QString& user,
                            const QString& password, bool keep)
{
    ASSERT_NO_FATAL_FAILURE(Click(Named("btnAdd")));
    ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("editDevName"), name));
    ASSERT_NO_FATAL_FAILURE(Click(InModal("cmbDevType")));
    const ShownWidget list = m_day.WaitWidget([](const ShownWidget& w) { return w.Is("QListView") && !w.items.empty(); });
    ASSERT_FALSE(list.classes.isEmpty()) << "the kind list did not open";
    const auto item = std::find_if(list.items.begin(), list.items.end(), [&](const ShownItem& i) { return i.row == kind; });
    ASSERT_NE(item, list.items.end());
    ClickAt(item->rect.center());
    ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
        const ShownWidget* combo = FindNamed(s, "cmbDevType");
        return combo && combo->text == item->text && !std::any_of(s.begin(), s.end(), [](const ShownWidget& w) { return w.popup; });
    })) << "the kind was not taken";
    // The address is typed into its first part; a full part or a dot moves on to the next.
    const QStringList parts = ip.split('.');
    ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("ipPart0"), parts[0]));
    m_day.Hands().Type(ip.mid(parts[0].size()));
    ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
        for (int i = 0; i < 4; ++i) {
            const ShownWidget* part = FindNamed(s, QString("ipPart%1").arg(i));
            if (!part || part->text != parts.value(i))
                return false;
        }
        return true;
    })) << "the address parts do not show " << ip.toStdString();
    ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("editDevPort"), QString::number(port)));
    // A controller's dialog asks for no credentials.
    if (kind != kIntelligence) {
        ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("editUserName"), user));
        ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("editPassWord"), password, false));
    }
    if (keep)
        Keep("add-device");
    ASSERT_NO_FATAL_FAILURE(Click(InModal("OkButton")));
    ASSERT_TRUE(NoModal());
}

int OperatorStage::OnlineRows(const Screen& screen, const QStringList& addresses)
{
    const ShownWidget* table = FindNamed(screen, "tableView");
    if (!table)
        return 0;
    int online = 0;
    for (const ShownItem& address : table->items) {
        if (!addresses.contains(address.text))
            continue;
        for (const ShownItem& cell : table->items)
            online += cell.row == address.row && cell.text == QString::fromUtf8("在线");
    }
    return online;
}

// 2. The device manager: the hall decoder, the wall controller and the platform
// from the README's table, and the controller as a room-equipment device; all online.
void OperatorStage::Devices()
{
    ASSERT_NO_FATAL_FAILURE(Click(Named("DevManager")));
    ASSERT_NO_FATAL_FAILURE(AddDevice("Hall decoder", kWallDevice, kHallDecoder, 37777, "admin", "admin123", true));
    ASSERT_NO_FATAL_FAILURE(AddDevice("Control room wall", kWallDevice, kWallController, 37777, "admin", "admin123"));
    ASSERT_NO_FATAL_FAILURE(AddDevice("City platform", kPlatform, kCityPlatform, 443, "system", "platform123"));
    ASSERT_NO_FATAL_FAILURE(
        AddDevice("Meeting room controller", kIntelligence, "127.0.0.1", m_controllerPort, "any", "any"));
    const QStringList addresses{kHallDecoder, kWallController, kCityPlatform, kLocalAddress};
    EXPECT_TRUE(m_day.WaitScreen([&](const Screen& s) { return OnlineRows(s, addresses) == 4; }, ProgramUnderX::kPatienceMs))
        << "not every device came online";
    // The simulated devices hold the program's sessions.
    for (const char* id : {"decoder-hall", "wall-controller", "platform-city"})
        EXPECT_GE(m_day.Ask(QString("sessions ") + id)["count"].toInt(), 1) << id;
    Keep("devices-online");
}

// The colour bars of the simulated cameras' test pattern along the middle of the
// place's upper half: how many of the seven bar colours show there.
int BarColours(const QImage& image, const QRect& place)
{
    static const QColor bars[] = {QColor(192, 192, 192), QColor(192, 192, 0), QColor(0, 192, 192), QColor(0, 192, 0),
                                  QColor(192, 0, 192),   QColor(192, 0, 0),   QColor(0, 0, 192)};
    bool seen[7] = {};
    const int y = place.top() + place.height() / 4;
    for (int x = place.left() + 2; x < place.right() - 2 && y >= 0 && y < image.height() && x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        for (int i = 0; i < 7; ++i)
            seen[i] = seen[i] || (std::abs(c.red() - bars[i].red()) < 40 && std::abs(c.green() - bars[i].green()) < 40 &&
                                  std::abs(c.blue() - bars[i].blue()) < 40);
    }
    return static_cast<int>(std::count(std::begin(seen), std::end(seen), true));
}

QStringList WindowSources(const QString& wallsJson, const QString& wall, const QString& block)
{
    QStringList names;
    for (const QJsonValue& w : QJsonDocument::fromJson(wallsJson.toUtf8()).object()["walls"].toArray()) {
        if (w.toObject()["name"].toString() != wall)
            continue;
        for (const QJsonValue& b : w.toObject()["blocks"].toArray()) {
            if (b.toObject()["id"].toString() != block)
                continue;
            for (const QJsonValue& window : b.toObject()["windows"].toArray())
                names << window.toObject()["source"].toObject()["channelName"].toString();
        }
    }
    return names;
}

// The hall decoder's block of that id, as the inspector reads the simulator.
QJsonObject HallBlock(const QString& wallsJson, const QString& blockId)
{
    for (const QJsonValue& w : QJsonDocument::fromJson(wallsJson.toUtf8()).object()["walls"].toArray())
        for (const QJsonValue& b : w.toObject()["blocks"].toArray())
            if (b.toObject()["id"].toString() == blockId)
                return b.toObject();
    return QJsonObject();
}

QList<int> HallWindowRect(const QString& wallsJson)
{
    QList<int> rect;
    for (const QJsonValue& window : HallBlock(wallsJson, "hall-br")["windows"].toArray())
        if (window.toObject()["source"].toObject()["channelName"].toString() == "Channel 3")
            for (const QJsonValue& edge : window.toObject()["rect"].toArray())
                rect << edge.toInt();
    return rect;
}

qint64 OperatorStage::WaitForPicture(const QRect& place, int timeoutMs)
{
    const QString shot = m_day.WorkDir() + "/screen.png";
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (m_day.Grab(shot) && BarColours(QImage(shot), place) >= 5)
            return clock.elapsed();
        QThread::msleep(20);
    }
    return -1;
}

// The widget of that name whose rect lies inside the shown widget of another name.
const ShownWidget* NamedIn(const Screen& screen, const QString& outer, const QString& name, const QString& text = QString())
{
    const ShownWidget* form = FindNamed(screen, outer);
    for (const ShownWidget& w : screen)
        if (form && w.name == name && (text.isNull() || w.text == text) && w.window == form->window &&
            form->rect.contains(w.rect.center()))
            return &w;
    return nullptr;
}

// The windows the hall decoder's "Hall 2x2" holds with a source: where each
// lies on the canvas (the canvas's screens span the wall's cells) and the
// channel its camera shows.
struct DecoderWindow {
    QRect place;
    int channel = -1;
};

std::vector<DecoderWindow> HallWindowsOnCanvas(const QString& wallsJson, const Screen& screen)
{
    QRect wall;
    for (const ShownWidget& w : screen)
        if (w.Is("NXGUI::NxTVWallDisplayScreen"))
            wall |= w.rect;
    std::vector<DecoderWindow> placed;
    for (const QJsonValue& w : QJsonDocument::fromJson(wallsJson.toUtf8()).object()["walls"].toArray()) {
        if (w.toObject()["name"].toString() != "Hall 2x2")
            continue;
        const QJsonArray blocks = w.toObject()["blocks"].toArray();
        int columns = 0, rows = 0;
        for (const QJsonValue& b : blocks) {
            const QJsonArray cells = b.toObject()["rect"].toArray();
            columns = std::max(columns, cells[2].toInt() + 1);
            rows = std::max(rows, cells[3].toInt() + 1);
        }
        for (const QJsonValue& b : blocks) {
            const QJsonArray cells = b.toObject()["rect"].toArray();
            if (columns == 0 || rows == 0 || wall.isEmpty())
                break;
            const QRect block(QPoint(wall.x() + wall.width() * cells[0].toInt() / columns,
                                     wall.y() + wall.height() * cells[1].toInt() / rows),
                              QPoint(wall.x() + wall.width() * (cells[2].toInt() + 1) / columns - 1,
                                     wall.y() + wall.height() * (cells[3].toInt() + 1) / rows - 1));
            for (const QJsonValue& window : b.toObject()["windows"].toArray()) {
                const QJsonObject o = window.toObject();
                if (!o.contains("source"))
                    continue;
                const QJsonArray r = o["rect"].toArray();
                const QRect place(QPoint(block.x() + block.width() * r[0].toInt() / 8192,
                                         block.y() + block.height() * r[1].toInt() / 8192),
                                  QPoint(block.x() + block.width() * r[2].toInt() / 8192 - 1,
                                         block.y() + block.height() * r[3].toInt() / 8192 - 1));
                placed.push_back({place, o["source"].toObject()["channel"].toInt()});
            }
        }
    }
    return placed;
}

// What the screen shows in a window's video host: the camera's pattern, read
// at the host's size from the picture's own layout.
videotest::PatternReading PatternIn(const QImage& image, const QRect& host)
{
    return videotest::readPattern(kCameraWidth, kCameraHeight, [&](int x, int y) {
        const QPoint at(host.x() + x * host.width() / kCameraWidth, host.y() + y * host.height() / kCameraHeight);
        if (!image.rect().contains(at))
            return videotest::Rgb{0, 0, 0};
        const QRgb c = image.pixel(at);
        return videotest::Rgb{qRed(c), qGreen(c), qBlue(c)};
    });
}

// The place of a host's channel digits on the screen.
QRect ChannelDigits(const QRect& host)
{
    const videotest::PatternBox box = videotest::channelDigitsBox(kCameraWidth, kCameraHeight);
    return QRect(QPoint(host.x() + box.left * host.width() / kCameraWidth, host.y() + box.top * host.height() / kCameraHeight),
                 QPoint(host.x() + box.right * host.width() / kCameraWidth,
                        host.y() + box.bottom * host.height() / kCameraHeight));
}

qint64 OperatorStage::WaitForCameras(QStringList* unseen, int timeoutMs)
{
    const QString shot = m_day.WorkDir() + "/screen.png";
    QElapsedTimer clock;
    clock.start();
    std::vector<bool> seen;
    for (;;) {
        const Screen screen = m_day.Look();
        const std::vector<DecoderWindow> windows =
            HallWindowsOnCanvas(m_day.Ask("walls decoder-hall")["json"].toString(), screen);
        // The current-tour bar stands above the video where it lies.
        const ShownWidget* bar = NamedIn(screen, "pPrePlanTourWidget", "widget");
        const QRect covered = bar ? bar->rect : QRect();
        if (seen.size() != windows.size())
            seen.assign(windows.size(), false);
        if (!windows.empty() && m_day.Grab(shot)) {
            const QImage image(shot);
            for (std::size_t i = 0; i < windows.size(); ++i)
                for (const ShownWidget& host : screen) {
                    if (seen[i] || !host.Is("NXGUI::NxTVWallDisplayVideo") ||
                        !windows[i].place.contains(host.rect.center()))
                        continue;
                    const videotest::PatternReading p = PatternIn(image, host.rect);
                    // Its channel number, unless the bar hides it.
                    seen[i] = p.barsMatch && (p.channel == windows[i].channel ||
                                              (p.channel < 0 && ChannelDigits(host.rect).intersects(covered)));
                }
        }
        if (!windows.empty() && std::all_of(seen.begin(), seen.end(), [](bool s) { return s; }))
            return clock.elapsed();
        if (clock.elapsed() > timeoutMs) {
            if (unseen)
                for (std::size_t i = 0; i < windows.size(); ++i)
                    if (!seen[i])
                        *unseen << QString("channel %1 at %2,%3").arg(windows[i].channel).arg(windows[i].place.x())
                                       .arg(windows[i].place.y());
            return -1;
        }
        QThread::msleep(100);
    }
}

// A wall chosen in the wall selector, paged to when it is not on the page
// shown. A click while another wall still loads is ignored (as for the
// operator), so the button is clicked again, once a second at most, until it
// shows the wall chosen.
void OperatorStage::ShowWall(const QString& name)
{
    QElapsedTimer clicked;
    int pages = 0;
    EXPECT_TRUE(m_day.WaitScreen(
        [&](const Screen& s) {
            const ShownWidget* button = FindText(s, name, "QPushButton");
            if (button && button->checked == 1)
                return true;
            if (clicked.isValid() && clicked.elapsed() < 1000)
                return false;
            if (button && button->enabled) {
                ClickAt(button->Centre());
                clicked.start();
            } else if (const ShownWidget* page = FindNamed(s, pages++ % 4 < 2 ? "tvWallListBtn" : "tvWallListBtn_3")) {
                ClickAt(page->Centre());
                clicked.start();
            }
            return false;
        },
        ProgramUnderX::kPatienceMs))
        << "the wall selector does not show the wall " << name.toStdString() << " chosen";
}

void OperatorStage::ShowHallWall()
{
    ShowWall("Hall 2x2");
}

void OperatorStage::WindowVideoOn()
{
    ASSERT_NO_FATAL_FAILURE(Click(Named("pEllipsisBtn")));
    ASSERT_NO_FATAL_FAILURE(Click(Texted(QString::fromUtf8("回显"), "QPushButton")));
    m_day.Hands().Key(XTestHands::kEscape);
    ASSERT_TRUE(m_day.WaitScreen([](const Screen& s) { return !std::any_of(s.begin(), s.end(), [](const ShownWidget& w) { return w.Is("EllipsisBtnList"); }); }))
        << "the further tools stayed open";
}

// Every node of the page's source tree opened by its arrow.
void OperatorStage::OpenSourceTree()
{
    for (int round = 0; round < 8; ++round) {
        const ShownWidget tree = m_day.WaitWidget([](const ShownWidget& w) { return w.Is("GroupTree"); });
        const auto closed = std::find_if(tree.items.begin(), tree.items.end(), [](const ShownItem& i) { return i.expanded == 0; });
        if (closed == tree.items.end())
            break;
        ClickAt(QPoint(closed->rect.x() - 10, closed->rect.center().y()));
        m_day.WaitWidget([&](const ShownWidget& w) {
            if (!w.Is("GroupTree"))
                return false;
            for (const ShownItem& i : w.items)
                if (i.rect == closed->rect && i.text == closed->text)
                    return i.expanded == 1;
            return false;
        });
    }
}

// 3. The TV wall: the hall's wall with live video in its windows; a camera of the
// source tree dropped on the empty screen opens a window that shows its picture.
void OperatorStage::TvWall()
{
    ASSERT_NO_FATAL_FAILURE(Click(Named("HomeButton")));
    ASSERT_NO_FATAL_FAILURE(Click(Named("TvWall")));
    ASSERT_NO_FATAL_FAILURE(ShowHallWall());
    auto windows = [](const Screen& s) {
        return std::count_if(s.begin(), s.end(), [](const ShownWidget& w) { return w.Is("NXGUI::NxTVWallDisplayWindow"); });
    };
    ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) { return windows(s) == 6; }, ProgramUnderX::kPatienceMs)) << "the hall's wall did not load";

    ASSERT_NO_FATAL_FAILURE(WindowVideoOn());
    ASSERT_NO_FATAL_FAILURE(OpenSourceTree());
    const ShownWidget tree = m_day.WaitWidget([](const ShownWidget& w) { return w.Is("GroupTree"); });
    const ShownItem* channel = FindItem(tree, "Channel 3");
    ASSERT_NE(channel, nullptr) << "the source tree does not list the decoder's channel 3";

    // The empty bottom right screen of the wall.
    const Screen before = m_day.Look();
    const ShownWidget* empty = nullptr;
    for (const ShownWidget& w : before) {
        if (!w.Is("NXGUI::NxTVWallDisplayScreen"))
            continue;
        const bool holdsWindow = std::any_of(before.begin(), before.end(), [&](const ShownWidget& o) {
            return o.Is("NXGUI::NxTVWallDisplayWindow") && w.rect.contains(o.rect.center());
        });
        if (!holdsWindow)
            empty = &w;
    }
    ASSERT_NE(empty, nullptr) << "no empty screen on the hall's wall";
    const QRect screenPlace = empty->rect;
    m_hallBottomRight = screenPlace;
    ASSERT_NO_FATAL_FAILURE(DragAndDrop(channel->rect.center(), screenPlace.center()));
    QElapsedTimer sinceDrop;
    sinceDrop.start();

    // The new window fills the screen and shows the camera's colour bars.
    const qint64 firstPicture = WaitForPicture(screenPlace.adjusted(4, 24, -4, -4));
    EXPECT_GE(firstPicture, 0) << "the new window shows no live picture";
    std::printf("operator-day: drop to the first picture seen on the wall: %lld ms\n", static_cast<long long>(firstPicture));
    // The decoder shows the channel in a window of that screen, the canvas a window there.
    EXPECT_TRUE(m_day.WaitScreen(
        [&](const Screen&) {
            return WindowSources(m_day.Ask("walls decoder-hall")["json"].toString(), "Hall 2x2", "hall-br")
                .contains("Channel 3");
        },
        ProgramUnderX::kPatienceMs))
        << "the decoder shows no window of channel 3 on the bottom right screen";
    EXPECT_FALSE(m_day.WaitWidget([&](const ShownWidget& w) {
        return w.Is("NXGUI::NxTVWallDisplayWindow") && screenPlace.contains(w.rect.center());
    }).classes.isEmpty()) << "the canvas shows no window on that screen";
    Keep("tv-wall-live-video");
    ASSERT_NO_FATAL_FAILURE(ResizeAndMoveWindow());
}

ShownWidget OperatorStage::HallWindow()
{
    return m_day.WaitWidget([&](const ShownWidget& w) {
        return w.Is("NXGUI::NxTVWallDisplayWindow") && m_hallBottomRight.contains(w.rect.center());
    });
}

// Whether the rectangle lies within tolerance units of the expected one on every edge.
bool Near(const QList<int>& rect, const QList<int>& expected, int tolerance)
{
    if (rect.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        if (std::abs(rect[i] - expected[i]) > tolerance)
            return false;
    return true;
}

std::string Edges(const QList<int>& rect)
{
    QStringList edges;
    for (int edge : rect)
        edges << QString::number(edge);
    return edges.join(',').toStdString();
}

// 3 (move and resize). The new window, which fills its screen, selected and
// made a quarter of it by its bottom left corner dragged to the middle, then
// moved by its middle into the middle of the screen: the decoder's window
// follows each drag, the canvas shows it there with its picture.
void OperatorStage::ResizeAndMoveWindow(bool pictures)
{
    const ShownWidget window = HallWindow();
    ASSERT_FALSE(window.classes.isEmpty()) << "no window on the hall's bottom right screen";
    ClickAt(window.Centre());
    ASSERT_FALSE(m_day.WaitWidget([&](const ShownWidget& w) {
        return w.name == "pWindowCloseBtn" && window.rect.contains(w.rect) && w.enabled;
    }).classes.isEmpty()) << "the window was not selected";
    auto decoderRect = [&] { return HallWindowRect(m_day.Ask("walls decoder-hall")["json"].toString()); };
    ASSERT_EQ(decoderRect(), (QList<int>{0, 0, 8192, 8192}));
    // The pixels of the canvas give the units to within a few dozen.
    // What the canvas shows on that screen, for a message.
    auto canvasWindows = [&] {
        QStringList shown;
        for (const ShownWidget& w : m_day.Look())
            if (w.Is("NXGUI::NxTVWallDisplayWindow") && m_hallBottomRight.intersects(w.rect))
                shown << QString("%1,%2 %3x%4").arg(w.rect.x()).arg(w.rect.y()).arg(w.rect.width()).arg(w.rect.height());
        return shown.join("; ").toStdString();
    };
    auto decoderHolds = [&](const QList<int>& expected, const char* what) {
        QList<int> held;
        EXPECT_TRUE(Eventually([&] { return Near(held = decoderRect(), expected, 8192 / 40); }))
            << "the decoder's window was not " << what << ": " << Edges(held) << " (the canvas shows "
            << canvasWindows() << ")";
    };
    auto canvasShows = [&](const std::function<bool(const QRect&)>& place, const char* what) {
        ShownWidget shown;
        EXPECT_TRUE(m_day.WaitScreen([&](const Screen& s) {
            for (const ShownWidget& w : s)
                if (w.Is("NXGUI::NxTVWallDisplayWindow") && place(w.rect))
                    shown = w;
            return !shown.classes.isEmpty();
        })) << "the canvas does not show the window " << what << " (it shows " << canvasWindows() << ")";
        return shown;
    };

    // A window's border takes the pointer 6 pixels deep.
    const QPoint corner(window.rect.left() + 2, window.rect.bottom() - 2);
    ASSERT_NO_FATAL_FAILURE(Drag(corner, window.rect.center()));
    decoderHolds({4096, 0, 8192, 4096}, "resized to the top right quarter");
    const ShownWidget resized = canvasShows(
        [&](const QRect& r) {
            return m_hallBottomRight.intersects(r) && std::abs(r.width() - window.rect.width() / 2) < 8 &&
                   std::abs(r.height() - window.rect.height() / 2) < 8;
        },
        "a quarter of its screen");
    if (pictures)
        Keep("tv-wall-window-resized");
    ASSERT_FALSE(resized.classes.isEmpty());

    // Its middle dragged a quarter of the screen to the left and down.
    const QPoint by(-window.rect.width() / 4, window.rect.height() / 4);
    ASSERT_NO_FATAL_FAILURE(Drag(resized.Centre(), resized.Centre() + by));
    decoderHolds({2048, 2048, 6144, 6144}, "moved into the middle of its screen");
    const ShownWidget moved = canvasShows(
        [&](const QRect& r) {
            return r.size() == resized.rect.size() && (r.topLeft() - (resized.rect.topLeft() + by)).manhattanLength() < 8;
        },
        "where it was dragged");
    ASSERT_FALSE(moved.classes.isEmpty());
    EXPECT_GE(WaitForPicture(moved.rect.adjusted(4, 24, -4, -4)), 0) << "the moved window shows no live picture";
    if (pictures)
        Keep("tv-wall-window-moved");
}

// A second client of the room-equipment controller: what it holds, and changes
// another operator makes.
class SecondClient {
public:
    explicit SecondClient(int port)
    {
        int error = 0;
        m_handle = AMBIX_API_Login("127.0.0.1", port, &error);
    }
    ~SecondClient()
    {
        if (m_handle)
            AMBIX_API_Logout(m_handle);
    }
    bool IsValid() const { return m_handle != 0; }
    // -1 when the controller did not answer.
    int LampOn()
    {
        ControlOrdinaryLamp lamp{};
        tagAMBIX_DEVICE_ID key = {"lamp-1", "CommLight"};
        return AMBIX_API_GetDeviceStatusByID(m_handle, &key, reinterpret_cast<tagAmbixBaseControl*>(&lamp)) == 0 ? lamp.On : -1;
    }
    int CurtainShading()
    {
        ControlCurtains curtain{};
        tagAMBIX_DEVICE_ID key = {"curtain-1", "Curtain"};
        if (AMBIX_API_GetDeviceStatusByID(m_handle, &key, reinterpret_cast<tagAmbixBaseControl*>(&curtain)) != 0)
            return -1;
        return curtain.Shading.Set ? curtain.Shading.Value : -1;
    }
    bool SetLamp(bool on)
    {
        ControlOrdinaryLamp lamp{};
        std::snprintf(lamp.DeviceID, sizeof lamp.DeviceID, "lamp-1");
        std::snprintf(lamp.DeviceType, sizeof lamp.DeviceType, "CommLight");
        lamp.On = on ? 1 : 0;
        return AMBIX_API_ControlOrdinaryLamp(m_handle, &lamp) == 0;
    }
    // The names of the scenes the controller stores.
    QStringList SceneNames()
    {
        auto modes = std::make_unique<tagAmbixSceneMode>();
        modes->Mode = "Get";
        QStringList names;
        if (AMBIX_API_ManagerContextualMode(m_handle, modes.get()) != 0)
            return names;
        for (int i = 0; i < modes->Count && i < AMBIX_MAX_SCENES; ++i)
            names << QString::fromUtf8(modes->Scenes[i].Name, int(strnlen(modes->Scenes[i].Name, sizeof modes->Scenes[i].Name)));
        return names;
    }

private:
    long m_handle = 0;
};

bool Eventually(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(30);
    }
    return true;
}

// The check state of a control's own child (lamp switch) on the room panel.
int ControlChecked(const Screen& screen, const QString& control, const QString& child)
{
    const ShownWidget* form = FindNamed(screen, control);
    if (!form)
        return -1;
    for (const ShownWidget& w : screen)
        if (w.name == child && form->rect.contains(w.rect) && w.window == form->window)
            return w.checked;
    return -1;
}

// Whether a control still shows that it reads its device's state (the three
// dots of its title, whose tip says so).
bool ControlReading(const Screen& screen, const QString& control)
{
    const ShownWidget* form = FindNamed(screen, control);
    if (!form)
        return true;
    for (const ShownWidget& w : screen)
        if (form->rect.contains(w.rect) && w.window == form->window &&
            w.tip == QString::fromUtf8("正在读取设备状态……"))
            return true;
    return false;
}

// 6. Room equipment: the sample layout imported, its controls bound to the
// controller's devices, the lamp switched and the curtain opened, the lamp
// changed by a second client and followed on the panel, a scene mode run.
void OperatorStage::Room()
{
    ASSERT_NO_FATAL_FAILURE(Click(Named("HomeButton")));
    ASSERT_NO_FATAL_FAILURE(Click(Named("Environment")));
    ASSERT_NO_FATAL_FAILURE(Click(Named("btnImport")));
    ASSERT_NO_FATAL_FAILURE(ChooseFile(VELMORA_APP_BIN_DIR "/Config/room-layout.json"));
    EXPECT_EQ(AnswerBox(), QString::fromUtf8("导入文件成功"));

    // Each component proposes the controller's device of its type: the lamp and the curtain too.
    ASSERT_NO_FATAL_FAILURE(Click(Named("btnManager")));
    ASSERT_FALSE(InModal("QComManagerWidget").classes.isEmpty()) << "no configuration dialog";
    const Screen dialog = m_day.Look();
    QStringList proposed;
    for (const ShownWidget& w : dialog)
        if (w.name == "cbxDevice")
            proposed << w.text;
    EXPECT_TRUE(proposed.contains("Ceiling lamp") && proposed.contains("Window curtain")) << proposed.join(", ").toStdString();
    Keep("room-bindings");
    ASSERT_NO_FATAL_FAILURE(Click(InModal("btnConform")));
    ASSERT_TRUE(NoModal());
    QFile bindings(m_day.DataDir() + "/AmbixComponent.xml");
    ASSERT_TRUE(Eventually([&] { return bindings.exists(); })) << "no binding file";
    ASSERT_TRUE(bindings.open(QIODevice::ReadOnly));
    const QByteArray bound = bindings.readAll();
    EXPECT_TRUE(bound.contains("lamp-1") && bound.contains("curtain-1")) << bound.toStdString();

    SecondClient other(m_controllerPort);
    ASSERT_TRUE(other.IsValid()) << "the second client cannot reach the controller";
    ASSERT_EQ(other.LampOn(), 0);
    ASSERT_EQ(other.CurtainShading(), 100);

    // The lamp switched on, the curtain opened from the panel, once their
    // states are read (the operator waits for the dots to go).
    ASSERT_TRUE(m_day.WaitScreen([](const Screen& s) {
        return !ControlReading(s, "CentralLightForm") && !ControlReading(s, "CurtainForm");
    })) << "the controls still read their devices' states";
    ASSERT_TRUE(m_day.WaitScreen([](const Screen& s) { return ControlChecked(s, "CentralLightForm", "m_btnSwitch") == 0; }))
        << "the lamp control does not show the lamp off";
    ASSERT_NO_FATAL_FAILURE(Click(Inside("CentralLightForm", "m_btnSwitch")));
    EXPECT_TRUE(Eventually([&] { return other.LampOn() == 1; })) << "the controller's lamp is not on";
    EXPECT_TRUE(m_day.WaitScreen([](const Screen& s) { return ControlChecked(s, "CentralLightForm", "m_btnSwitch") == 1; }));
    ASSERT_NO_FATAL_FAILURE(Click(Inside("CurtainForm", "m_btnOpen")));
    EXPECT_TRUE(Eventually([&] { return other.CurtainShading() == 0; })) << "the controller's curtain did not open";
    Keep("room-lamp-on-curtain-open");

    // Another client switches the lamp off: the control follows.
    ASSERT_TRUE(other.SetLamp(false));
    EXPECT_TRUE(m_day.WaitScreen([](const Screen& s) { return ControlChecked(s, "CentralLightForm", "m_btnSwitch") == 0; }))
        << "the lamp control did not follow the other client";

    // The "Meeting" scene: lamp on, curtain closed.
    ASSERT_NO_FATAL_FAILURE(Click(Texted("Meeting", "QPushButton")));
    EXPECT_TRUE(Eventually([&] { return other.LampOn() == 1 && other.CurtainShading() == 100; }))
        << "the scene did not reach the controller";
    EXPECT_TRUE(m_day.WaitScreen([](const Screen& s) { return ControlChecked(s, "CentralLightForm", "m_btnSwitch") == 1; }))
        << "the lamp control does not show the scene's lamp";
    if (m_day.WaitScreen([](const Screen& s) { return FindNamed(s, "msgbox_label") != nullptr; }, 1000))
        AnswerBox();
    Keep("room-scene-meeting");
}

// 6 (new plan). A room plan made on the panel: the lamp off, the new-plan
// dialog names the plan and ticks the lamp's row; the controller stores the
// plan, the page offers its button, and after another client switched the lamp
// on, the button switches it off again.
void OperatorStage::RoomPlan()
{
    const QString plan = "Evening";
    SecondClient other(m_controllerPort);
    ASSERT_TRUE(other.IsValid());
    ASSERT_TRUE(other.SetLamp(false));
    ASSERT_TRUE(m_day.WaitScreen([](const Screen& s) { return ControlChecked(s, "CentralLightForm", "m_btnSwitch") == 0; }))
        << "the lamp control does not show the lamp off";
    ASSERT_NO_FATAL_FAILURE(Click(Named("btnNewPlan")));
    ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("letPlanName"), plan));
    // The row of the bound lamp, ticked by its box.
    QPoint box;
    ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
        for (const ShownWidget& row : s)
            if (row.name == "QComponentPlanWidget")
                for (const ShownWidget& label : s)
                    if (label.name == "labelType" && label.text == "Ceiling lamp" && row.rect.contains(label.rect))
                        for (const ShownWidget& tick : s)
                            if (tick.name == "cbxSelect" && row.rect.contains(tick.rect))
                                box = tick.Centre();
        return !box.isNull();
    })) << "the new-plan dialog shows no row of the bound lamp";
    ClickAt(box);
    ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
        for (const ShownWidget& w : s)
            if (w.name == "cbxSelect" && w.rect.contains(box))
                return w.checked == 1;
        return false;
    })) << "the lamp's row is not ticked";
    Keep("room-new-plan");
    ASSERT_NO_FATAL_FAILURE(Click(InModal("btnConform")));
    ASSERT_TRUE(NoModal()) << "the new-plan dialog stayed";
    EXPECT_TRUE(Eventually([&] { return other.SceneNames().contains(plan); }))
        << "the controller stores no plan " << plan.toStdString() << ": " << other.SceneNames().join(", ").toStdString();
    const ShownWidget button = Texted(plan, "QPushButton");
    ASSERT_FALSE(button.classes.isEmpty()) << "the page offers no button of the new plan";

    // Another client switches the lamp on; the plan's button switches it off.
    ASSERT_TRUE(other.SetLamp(true));
    ASSERT_TRUE(m_day.WaitScreen([](const Screen& s) { return ControlChecked(s, "CentralLightForm", "m_btnSwitch") == 1; }))
        << "the lamp control did not follow the other client";
    ASSERT_NO_FATAL_FAILURE(Click(button));
    EXPECT_TRUE(Eventually([&] { return other.LampOn() == 0; })) << "the new plan did not switch the controller's lamp off";
    EXPECT_TRUE(m_day.WaitScreen([](const Screen& s) { return ControlChecked(s, "CentralLightForm", "m_btnSwitch") == 0; }))
        << "the lamp control does not show the plan's lamp";
    if (m_day.WaitScreen([](const Screen& s) { return FindNamed(s, "msgbox_label") != nullptr; }, 1000))
        AnswerBox();
    Keep("room-new-plan-run");
}

// The name of the decoder's wall's current collection, and whether it holds one of that name.
QString CurrentCollection(const QString& wallsJson, const QString& wall, bool* holds = nullptr, const QString& name = QString())
{
    for (const QJsonValue& w : QJsonDocument::fromJson(wallsJson.toUtf8()).object()["walls"].toArray()) {
        const QJsonObject o = w.toObject();
        if (o["name"].toString() != wall)
            continue;
        if (holds) {
            *holds = false;
            for (const QJsonValue& c : o["collections"].toArray())
                *holds = *holds || c.toObject()["name"].toString() == name;
        }
        return o["currentCollection"].toString();
    }
    return QString();
}

// The day's window on the hall's bottom right screen closed from its title bar
// (a click on the window selects it and shows its title buttons).
void OperatorStage::CloseHallWindow()
{
    const ShownWidget window = m_day.WaitWidget([&](const ShownWidget& w) {
        return w.Is("NXGUI::NxTVWallDisplayWindow") && m_hallBottomRight.contains(w.rect.center());
    });
    ASSERT_FALSE(window.classes.isEmpty()) << "no window on the hall's bottom right screen";
    ClickAt(window.Centre());
    const ShownWidget close = m_day.WaitWidget([&](const ShownWidget& w) {
        return w.name == "pWindowCloseBtn" && window.rect.contains(w.rect) && w.enabled;
    });
    ASSERT_FALSE(close.classes.isEmpty()) << "the selected window shows no close button";
    Click(close);
    EXPECT_TRUE(Eventually([&] {
        return !WindowSources(m_day.Ask("walls decoder-hall")["json"].toString(), "Hall 2x2", "hall-br").contains("Channel 3");
    })) << "the window of channel 3 did not close on the decoder";
}

// The names of the video plans the wall's plan panel shows.
QStringList PlanNames(const Screen& s)
{
    QStringList names;
    const ShownWidget* panel = FindNamed(s, "CPrePlanDlg1");
    for (const ShownWidget& w : s)
        if (panel && w.name == "planNameEdit" && panel->rect.contains(w.rect))
            names << w.text;
    return names;
}

// The plan panel's "VideoPlan" section opened. The panel's tab is clicked
// again when a click was lost (one that comes while the program still ends a
// drag); the panel keeps the section last opened on it (additional plans,
// tours), so the section's header is clicked when another one is open, and the
// sections are let slide until they stand still.
void OperatorStage::OpenVideoPlans()
{
    QElapsedTimer clicked;
    ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
        const ShownWidget* tab = FindNamed(s, "prePlanBtn");
        if (tab && tab->checked == 1 && FindNamed(s, "PrePlanFolderBar"))
            return true;
        if (tab && tab->enabled && (!clicked.isValid() || clicked.elapsed() > 1000)) {
            ClickAt(tab->Centre());
            clicked.start();
        }
        return false;
    })) << "the plan panel did not open";
    auto header = [](const Screen& s) -> const ShownWidget* {
        const ShownWidget* bar = FindNamed(s, "PrePlanFolderBar");
        for (const ShownWidget& w : s)
            if (bar && w.Is("QPushButton") && w.text == QString::fromUtf8("视频预案") && bar->rect.contains(w.rect))
                return &w;
        return nullptr;
    };
    ShownWidget closed;
    ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
        const ShownWidget* h = header(s);
        closed = h && h->checked != 1 ? *h : ShownWidget();
        return h != nullptr;
    })) << "the plan panel shows no video plans' header";
    if (!closed.classes.isEmpty()) {
        ASSERT_NO_FATAL_FAILURE(Click(closed));
    }
    // Every header of the bar where it was at the last look.
    QList<QRect> last;
    ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
        const ShownWidget* h = header(s);
        const ShownWidget* plans = FindNamed(s, "CPrePlanDlg1");
        const ShownWidget* bar = FindNamed(s, "PrePlanFolderBar");
        if (!h || !plans || !bar || h->checked != 1 || plans->rect.top() != h->rect.bottom() + 1)
            return false;
        QList<QRect> headers;
        for (const ShownWidget& w : s)
            if (w.Is("QPushButton") && w.rect.width() == bar->rect.width() && bar->rect.contains(w.rect))
                headers << w.rect;
        const bool still = headers == last;
        last = headers;
        return still;
    })) << "the video plans' section did not open";
}

// The shown wall saved as a new video plan from its plan panel; the new plan's name.
void OperatorStage::SaveWallAsPlan(QString* added)
{
    ASSERT_NO_FATAL_FAILURE(OpenVideoPlans());
    QStringList before;
    ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) { return !(before = PlanNames(s)).isEmpty(); }))
        << "the video plans did not show";
    ASSERT_NO_FATAL_FAILURE(Click(Inside("CPrePlanDlg1", "PrePlanAddBtn")));
    ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
        for (const QString& name : PlanNames(s))
            if (!before.contains(name))
                *added = name;
        return !added->isEmpty();
    })) << "no new plan tile";
}

// 4. The wall saved as a plan, changed, and the plan loaded back.
void OperatorStage::WallPlan()
{
    ASSERT_NO_FATAL_FAILURE(Click(Named("ModuleTab1")));
    QString added;
    ASSERT_NO_FATAL_FAILURE(SaveWallAsPlan(&added));
    bool held = false;
    EXPECT_TRUE(Eventually([&] {
        CurrentCollection(m_day.Ask("walls decoder-hall")["json"].toString(), "Hall 2x2", &held, added);
        return held;
    })) << "the decoder holds no plan " << added.toStdString();
    Keep("wall-plan-saved");
    // The window as step 3 moved it.
    const QList<int> saved = HallWindowRect(m_day.Ask("walls decoder-hall")["json"].toString());
    ASSERT_EQ(saved.size(), 4);

    // The wall changed: the window of channel 3 closed from its title bar.
    ASSERT_NO_FATAL_FAILURE(CloseHallWindow());
    Keep("wall-changed");

    ASSERT_NO_FATAL_FAILURE(LoadWallPlan(added, saved));
    const ShownWidget window = HallWindow();
    EXPECT_GE(WaitForPicture(window.rect.adjusted(4, 24, -4, -4)), 0) << "the plan's window shows no live picture";
    Keep("wall-plan-loaded");
    m_wallPlan = added;
    m_wallPlanWindow = saved;
}

// The plan loaded with a double click on its tile: the decoder shows it, with
// the day's window where the plan holds it, and so does the canvas.
void OperatorStage::LoadWallPlan(const QString& plan, const QList<int>& window)
{
    const ShownWidget tile = m_day.WaitWidget([&](const ShownWidget& w) {
        return w.name == "CPrePlanThumbNailDlg" && w.rect.y() < 700;
    });
    ASSERT_FALSE(tile.classes.isEmpty()) << "no plan tile";
    QPoint at;
    for (const ShownWidget& w : m_day.Look())
        if (w.name == "planNameEdit" && w.text == plan)
            at = QPoint(w.rect.center().x(), w.rect.top() - 40);
    ASSERT_FALSE(at.isNull()) << "no tile of the plan " << plan.toStdString();
    m_day.Hands().DoubleClick(at);
    EXPECT_TRUE(Eventually([&] {
        const QString json = m_day.Ask("walls decoder-hall")["json"].toString();
        return HallWindowRect(json) == window && CurrentCollection(json, "Hall 2x2") == plan;
    })) << "the plan did not bring the window back where it was on the decoder";
    ASSERT_FALSE(HallWindow().classes.isEmpty()) << "the canvas shows no window of the plan on the bottom right screen";
}

// The item view inside a shown widget of that name (the home-plan dialog's lists).
const ShownWidget* ViewIn(const Screen& screen, const QString& outer)
{
    const ShownWidget* form = FindNamed(screen, outer);
    for (const ShownWidget& w : screen)
        if (form && !w.items.empty() && w.window == form->window && form->rect.contains(w.rect.center()) &&
            w.Is("QAbstractItemView"))
            return &w;
    return nullptr;
}

// Ticks the row of that text (below that parent) in a list of the home-plan dialog.
void OperatorStage::Tick(const QString& list, const QString& parent, const QString& text)
{
    auto row = [&](const Screen& s) -> const ShownItem* {
        const ShownWidget* view = ViewIn(s, list);
        if (!view)
            return nullptr;
        for (const ShownItem& item : view->items)
            if (item.text == text && item.path == parent)
                return &item;
        return nullptr;
    };
    // A device's rows come once the dialog has read it.
    QPoint box;
    ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
        const ShownItem* item = row(s);
        // The check box leads the row.
        box = item ? QPoint(item->rect.x() + 10, item->rect.center().y()) : QPoint();
        return item != nullptr;
    })) << "no row " << text.toStdString() << " in " << list.toStdString();
    ClickAt(box);
    ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
        const ShownItem* ticked = row(s);
        return ticked && ticked->check == Qt::Checked;
    })) << "the row " << text.toStdString() << " is not ticked";
}

void OperatorStage::OpenRow(const QString& list, const QString& text)
{
    auto row = [&](const Screen& s) -> const ShownItem* {
        const ShownWidget* view = ViewIn(s, list);
        if (!view)
            return nullptr;
        for (const ShownItem& item : view->items)
            if (item.text == text && item.path.isEmpty())
                return &item;
        return nullptr;
    };
    Screen screen = m_day.Look();
    const ShownItem* item = row(screen);
    ASSERT_NE(item, nullptr) << "no row " << text.toStdString() << " in " << list.toStdString();
    ClickAt(QPoint(item->rect.x() - 10, item->rect.center().y()));
    ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
        const ShownItem* open = row(s);
        return open && open->expanded == 1;
    })) << "the row " << text.toStdString() << " did not open";
}

// 7. A home-page plan that loads the wall plan and runs the scene, used after both changed.
void OperatorStage::HomePlan()
{
    ASSERT_NO_FATAL_FAILURE(Click(Named("HomeButton")));
    ASSERT_NO_FATAL_FAILURE(Click(Named("addPrePlanBtn")));
    ASSERT_TRUE(m_day.WaitScreen([](const Screen& s) { return ViewIn(s, "tvWallPlanList") && ViewIn(s, "ambixPlanList"); }, 60000))
        << "the home-plan dialog did not list the plans";
    ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("prePlanNameEdit"), "Hall opening"));
    // The hall decoder's walls and plans are read when its row opens; the row
    // shows the name it was added under.
    ASSERT_NO_FATAL_FAILURE(OpenRow("tvWallPlanList", "Hall decoder"));
    ASSERT_NO_FATAL_FAILURE(Tick("tvWallPlanList", "Hall decoder/Hall 2x2", m_wallPlan));
    ASSERT_NO_FATAL_FAILURE(Tick("ambixPlanList", QString(), "Meeting"));
    Keep("home-plan-dialog");
    ASSERT_NO_FATAL_FAILURE(Click(InModal("OkButton")));
    ASSERT_TRUE(NoModal()) << "the home-plan dialog stayed";
    const ShownWidget card = m_day.WaitWidget([](const ShownWidget& w) { return w.name == "nameLabel" && w.text == "Hall opening"; });
    ASSERT_FALSE(card.classes.isEmpty()) << "no card for the new home-page plan";
    QFile store(m_day.DataDir() + "/MainPagePrePlan.xml");
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_TRUE(store.readAll().contains("Hall opening"));

    // Both changed: the wall's window closed on the TV-wall page, the lamp switched off and the curtain opened by another client.
    ASSERT_NO_FATAL_FAILURE(Click(Named("ModuleTab1")));
    ASSERT_NO_FATAL_FAILURE(CloseHallWindow());
    SecondClient other(m_controllerPort);
    ASSERT_TRUE(other.IsValid());
    ASSERT_TRUE(other.SetLamp(false));
    ASSERT_EQ(other.LampOn(), 0);

    // The plan used from its card.
    ASSERT_NO_FATAL_FAILURE(Click(Named("HomeButton")));
    const ShownWidget item = m_day.WaitWidget([&](const ShownWidget& w) {
        return w.name == "MainPrePlanItem" && w.rect.contains(card.rect.center());
    });
    ASSERT_FALSE(item.classes.isEmpty());
    m_day.Hands().DoubleClick(item.Centre());
    EXPECT_TRUE(Eventually([&] {
        const QString json = m_day.Ask("walls decoder-hall")["json"].toString();
        return WindowSources(json, "Hall 2x2", "hall-br").contains("Channel 3") && CurrentCollection(json, "Hall 2x2") == m_wallPlan;
    }, 30000)) << "the home-page plan did not load the wall plan";
    EXPECT_TRUE(Eventually([&] { return other.LampOn() == 1 && other.CurtainShading() == 100; }, 30000))
        << "the home-page plan did not run the scene";
    EXPECT_FALSE(m_day.WaitWidget([](const ShownWidget& w) { return w.name == "prePlanSuccessBox"; }, 30000).classes.isEmpty())
        << "the home page did not tell that the plan ran";
    Keep("home-plan-used");
    // The box closes by itself.
    EXPECT_TRUE(NoModal(30000)) << "the success box stayed";
}

// 7a. The home-page plan edited while the room's controller is stopped: the
// dialog says the controller could not be read and keeps its scene as a chip
// marked unavailable; after OK the plan file still holds the scene. Then the
// controller goes on, with the lamp the plan switched on.
void OperatorStage::HomePlanControllerAway()
{
    ASSERT_TRUE(m_day.PauseController(true)) << m_day.ControllerReport().toStdString();
    ASSERT_NO_FATAL_FAILURE(Click(Named("HomeButton")));
    ASSERT_NO_FATAL_FAILURE(Click(Named("prePlanEdit", 30000)));
    ASSERT_NO_FATAL_FAILURE(Click(Named("btnEdit")));
    // The scene read waits for the controller and fails: the dialog's notice
    // says so, and a box tells it too (unless the program already counted the
    // controller offline and read nothing).
    ASSERT_TRUE(m_day.WaitScreen([](const Screen& s) {
        return FindNamed(s, "msgbox_label") || FindNamed(s, "prePlanUnreadNotice");
    }, 60000)) << "neither the edit dialog nor a box came up";
    // The box is posted with the notice, to the program's next loop turn: a
    // look taken after the one that showed the notice shows it. It closes
    // onto the edit dialog, which stays.
    if (FindNamed(m_day.Look(), "msgbox_label")) {
        EXPECT_FALSE(InModal("msgbox_label").text.isEmpty());
        ASSERT_NO_FATAL_FAILURE(Click(InModal("MsgBtnOk")));
        ASSERT_TRUE(m_day.WaitScreen([](const Screen& s) { return !FindNamed(s, "msgbox_label"); }))
            << "the box stayed";
    }
    const ShownWidget notice = InModal("prePlanUnreadNotice");
    EXPECT_TRUE(notice.text.contains("127.0.0.1")) << "the dialog does not name the controller: "
                                                   << notice.text.toStdString();
    const ShownWidget chip = m_day.WaitWidget([](const ShownWidget& w) {
        return w.name == "prePlanChipText" && w.text.startsWith("Meeting") && w.text != "Meeting";
    });
    EXPECT_FALSE(chip.classes.isEmpty()) << "the scene's chip is not marked unavailable";
    Keep("home-plan-controller-away");
    ASSERT_NO_FATAL_FAILURE(Click(InModal("OkButton")));
    ASSERT_TRUE(NoModal()) << "the home-plan dialog stayed";
    QFile store(m_day.DataDir() + "/MainPagePrePlan.xml");
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    const QByteArray plans = store.readAll();
    EXPECT_TRUE(plans.contains("<AMBIXPlan AMBIXPlanName=\"Meeting\" DevIP=\"127.0.0.1\"/>"))
        << "the controller's scene is gone from the plan file:\n" << plans.toStdString();
    EXPECT_TRUE(plans.contains("TVWallPlanName=\"" + m_wallPlan.toUtf8() + "\" DevIP=\"" + kHallDecoder))
        << plans.toStdString();
    ASSERT_NO_FATAL_FAILURE(Click(Named("prePlanEdit")));

    ASSERT_TRUE(m_day.PauseController(false)) << m_day.ControllerReport().toStdString();
    SecondClient other(m_controllerPort);
    ASSERT_TRUE(other.IsValid()) << "the second client cannot reach the controller; "
                                 << m_day.ControllerReport().toStdString();
    EXPECT_EQ(other.LampOn(), 1) << "the controller lost the lamp the plan switched on";
}

// The shown wall's "PlanTour" section: its stored tour cleared when asked, the
// plans ticked in the chooser and numbered in the tour's order by clicks on
// their tiles, the least interval typed.
void OperatorStage::ChooseTour(const QStringList& tour, bool clearStored)
{
    ASSERT_NO_FATAL_FAILURE(Click(Named("prePlanBtn")));
    ASSERT_NO_FATAL_FAILURE(Click(Texted(QString::fromUtf8("预案轮巡"), "QPushButton")));
    // The sections slide: wait until the tour editor stands whole and still on the screen.
    ShownWidget add, clear;
    QRect last;
    ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
        const ShownWidget* editor = FindNamed(s, "CPrePlanTourDlg");
        const ShownWidget* start = FindNamed(s, "StartTourBtn");
        const ShownWidget* plus = FindNamed(s, "AddTourBtn");
        if (!editor || !start || !plus || start->rect.bottom() > 720 || editor->rect.top() > 300)
            return false;
        const bool still = plus->rect == last;
        last = plus->rect;
        add = *plus;
        // The stored tour cleared from the button beside it (asked first).
        const auto beside = std::find_if(s.begin(), s.end(), [&](const ShownWidget& w) {
            return w.name == "ClearAllBtn" && w.rect.center().y() == plus->rect.center().y() && w.rect.x() > plus->rect.x();
        });
        if (beside != s.end())
            clear = *beside;
        return still && beside != s.end();
    })) << "the PlanTour section did not open";
    if (clearStored) {
        ASSERT_NO_FATAL_FAILURE(Click(clear));
        EXPECT_FALSE(AnswerBox().isEmpty()) << "clearing the tour asked nothing";
        ASSERT_TRUE(m_day.WaitScreen([](const Screen& s) { return !FindNamed(s, "CPrePlanTourThumbNailDlg"); }))
            << "the stored tour's tiles stayed";
    }

    // The chooser: the plans ticked.
    ASSERT_NO_FATAL_FAILURE(Click(add));
    for (const QString& name : tour) {
        QPoint box;
        ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
            const ShownWidget* area = FindNamed(s, "planTourSelectorArea");
            const ShownWidget* label = NamedIn(s, "CPlanTourSelectorDlg", "preplanTourThumbNailName", name);
            if (!area || !label)
                return false;
            for (const ShownWidget& tile : s)
                if (tile.name == "CPlanTourThumbNailDlg" && tile.rect.contains(label->rect))
                    for (const ShownWidget& w : s)
                        if (w.Is("QCheckBox") && tile.rect.contains(w.rect) && area->rect.contains(w.rect.center()))
                            box = w.Centre();
            return !box.isNull();
        })) << "the chooser offers no plan " << name.toStdString();
        ClickAt(box);
        ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
            for (const ShownWidget& w : s)
                if (w.Is("QCheckBox") && w.rect.contains(box))
                    return w.checked == 1;
            return false;
        })) << name.toStdString() << " is not ticked";
    }
    ASSERT_NO_FATAL_FAILURE(Click(Named("AddPreplanTourBtn")));

    // Numbered in the tour's order by clicks on their tiles.
    for (int n = 0; n < tour.size(); ++n) {
        QRect tile;
        ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
            for (const ShownWidget& w : s)
                if (w.name == "preplanTourName" && w.text == tour[n])
                    for (const ShownWidget& t : s)
                        if (t.name == "CPrePlanTourThumbNailDlg" && t.rect.contains(w.rect))
                            tile = t.rect;
            return !tile.isNull();
        })) << "no tour tile " << tour[n].toStdString();
        ClickAt(tile.topLeft() + QPoint(40, 40));
        ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
            for (const ShownWidget& w : s)
                if (w.name == "preplanTourNumber" && tile.contains(w.rect))
                    return w.text == QString::number(n + 1);
            return false;
        })) << tour[n].toStdString() << " got no number " << n + 1;
    }
    ASSERT_NO_FATAL_FAILURE(TypeInto(Named("tourIntervalEdit"), "10"));
}

// 4 (tours). Two wall plans toured from the "PlanTour" section with the least
// interval: the decoder changes between them, the current-tour bar names the
// plan on show; the tour stopped from the bar.
void OperatorStage::PlanTour()
{
    ASSERT_NO_FATAL_FAILURE(Click(Named("ModuleTab1")));
    const QStringList tour{"Morning", m_wallPlan};
    ASSERT_NO_FATAL_FAILURE(ChooseTour(tour, true));
    Keep("plan-tour-chosen");
    ASSERT_NO_FATAL_FAILURE(Click(Named("StartTourBtn")));

    // Each step: the decoder shows the plan and the bar names it (10 s a step).
    auto touring = [&](bool* on) {
        const QString json = m_day.Ask("walls decoder-hall")["json"].toString();
        for (const QJsonValue& w : QJsonDocument::fromJson(json.toUtf8()).object()["walls"].toArray())
            if (w.toObject()["name"].toString() == "Hall 2x2")
                *on = w.toObject()["touring"].toBool();
        return CurrentCollection(json, "Hall 2x2");
    };
    for (int n = 0; n < tour.size(); ++n) {
        bool on = false;
        EXPECT_TRUE(m_day.WaitScreen(
            [&](const Screen& s) {
                const ShownWidget* name = NamedIn(s, "pPrePlanTourWidget", "prePlanName");
                return name && name->text == tour[n] && touring(&on) == tour[n] && on;
            },
            40000))
            << "the tour did not show " << tour[n].toStdString() << " on the decoder and the bar";
        // Each window of the plan shows its camera within an open's bound (back display is on since step 3).
        QStringList unseen;
        const qint64 pictures = WaitForCameras(&unseen, kOpenBoundMs);
        EXPECT_GE(pictures, 0) << "at the tour's step " << tour[n].toStdString()
                               << " these windows showed no picture of their camera: " << unseen.join("; ").toStdString();
        std::printf("operator-day: tour step %d to every window's picture: %lld ms\n", n + 1,
                    static_cast<long long>(pictures));
        Keep(QString("plan-tour-step-%1").arg(n + 1));
    }

    // Stopped from the bar: the bar goes, the decoder's tour ends.
    ASSERT_NO_FATAL_FAILURE(Click(Inside("pPrePlanTourWidget", "pushButton")));
    EXPECT_TRUE(m_day.WaitScreen([](const Screen& s) { return !FindNamed(s, "pPrePlanTourWidget"); })) << "the bar stayed";
    EXPECT_TRUE(Eventually([&] {
        bool on = true;
        touring(&on);
        return !on;
    })) << "the decoder's tour did not stop";
    Keep("plan-tour-stopped");
    // No window's open waited for its stream object at the steps.
    EXPECT_FALSE(m_day.ProgramSaid(QString::fromUtf8("等待打开关闭锁"))) << m_day.ProgramOutput().toStdString();
}

// Whether the city platform's wall runs a tour (its project file).
bool CityTours(ProgramUnderX& day)
{
    const QJsonObject city =
        QJsonDocument::fromJson(day.Ask("platform platform-city")["json"].toString().toUtf8()).object();
    return city["walls"].toArray()[0].toObject()["showing"].toObject()["kind"].toInt() == 1;
}

// 4 (city tour). A tour of the city platform's wall, of its morning plan and
// one saved now: a platform tells of no tour steps, yet the tour's bar comes
// back when its wall is shown again, until the tour is stopped from the bar.
void OperatorStage::CityTour()
{
    ASSERT_NO_FATAL_FAILURE(Click(Named("ModuleTab1")));
    ASSERT_NO_FATAL_FAILURE(ShowWall("City 2x2"));
    QString added;
    ASSERT_NO_FATAL_FAILURE(SaveWallAsPlan(&added));
    ASSERT_NO_FATAL_FAILURE(ChooseTour({"Morning", added}, false));
    ASSERT_NO_FATAL_FAILURE(Click(Named("StartTourBtn")));
    auto barShown = [](const Screen& s) { return FindNamed(s, "pPrePlanTourWidget") != nullptr; };
    EXPECT_TRUE(m_day.WaitScreen(barShown)) << "no tour bar on the city's wall";
    EXPECT_TRUE(Eventually([&] { return CityTours(m_day); })) << "the platform runs no tour";

    ASSERT_NO_FATAL_FAILURE(ShowHallWall());
    EXPECT_TRUE(m_day.WaitScreen([&](const Screen& s) { return !barShown(s); }))
        << "the city's tour bar stayed on the hall";
    ASSERT_NO_FATAL_FAILURE(ShowWall("City 2x2"));
    EXPECT_TRUE(m_day.WaitScreen(barShown)) << "the city's tour bar did not come back with its wall";
    Keep("city-tour-bar-back");

    ASSERT_NO_FATAL_FAILURE(Click(Inside("pPrePlanTourWidget", "pushButton")));
    EXPECT_TRUE(m_day.WaitScreen([&](const Screen& s) { return !barShown(s); })) << "the bar stayed";
    EXPECT_TRUE(Eventually([&] { return !CityTours(m_day); })) << "the platform's tour did not stop";
    ASSERT_NO_FATAL_FAILURE(ShowHallWall());
    EXPECT_FALSE(m_day.WaitScreen(barShown, 500)) << "a tour bar on the hall after the city's tour stopped";
}

// Opens the combo box's list with a click and clicks the row.
void OperatorStage::ChooseRow(const ShownWidget& combo, int row)
{
    ASSERT_NO_FATAL_FAILURE(Click(combo));
    // The list pops up in a window of its own (a dialog may show other lists).
    const ShownWidget list = m_day.WaitWidget(
        [&](const ShownWidget& w) { return w.Is("QListView") && !w.items.empty() && w.window != combo.window; });
    ASSERT_FALSE(list.classes.isEmpty()) << "the list of " << combo.name.toStdString() << " did not open";
    const auto item = std::find_if(list.items.begin(), list.items.end(), [&](const ShownItem& i) { return i.row == row; });
    ASSERT_NE(item, list.items.end()) << "no row " << row << " in " << combo.name.toStdString();
    ClickAt(item->rect.center());
    // A table cell's combo box goes with its list once it took the row.
    ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
        if (std::any_of(s.begin(), s.end(), [&](const ShownWidget& o) { return o.id == list.id; }))
            return false;
        for (const ShownWidget& w : s)
            if (w.id == combo.id)
                return w.text == item->text;
        return true;
    })) << combo.name.toStdString() << " did not take " << item->text.toStdString();
}

// 5. Wall settings: another background picture chosen for the hall's bottom
// right block, and a weekly power-on time set for it; the decoder holds both.
void OperatorStage::WallSettings()
{
    ASSERT_NO_FATAL_FAILURE(Click(Named("ModuleTab1")));
    // The pictures panel ("底图" among the further tools).
    ASSERT_NO_FATAL_FAILURE(Click(Named("pEllipsisBtn")));
    ASSERT_NO_FATAL_FAILURE(Click(Texted(QString::fromUtf8("底图"), "QPushButton")));
    ASSERT_FALSE(Named("ImageManageWidget").classes.isEmpty()) << "no pictures panel";
    if (m_day.WaitScreen([](const Screen& s) { return std::any_of(s.begin(), s.end(), [](const ShownWidget& w) { return w.Is("EllipsisBtnList"); }); }, 500)) {
        m_day.Hands().Key(XTestHands::kEscape);
        ASSERT_TRUE(m_day.WaitScreen([](const Screen& s) { return !std::any_of(s.begin(), s.end(), [](const ShownWidget& w) { return w.Is("EllipsisBtnList"); }); }))
            << "the further tools stayed open";
    }
    // The row of the bottom right block, its picture cell clicked: a list of the decoder's pictures.
    QRect cell;
    ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
        const ShownWidget* table = NamedIn(s, "ImageManageWidget", "tableWidget");
        if (!table)
            return false;
        for (const ShownItem& name : table->items)
            if (name.column == 1 && name.text == "Bottom right")
                for (const ShownItem& picture : table->items)
                    if (picture.row == name.row && picture.column == 2 && picture.text == "hall-logo.jpg")
                        cell = picture.rect;
        return !cell.isNull();
    })) << "the pictures panel shows no row of the bottom right block with its picture";
    ClickAt(cell.center());
    const ShownWidget combo = Named("cbBackgroundImage");
    ASSERT_FALSE(combo.classes.isEmpty()) << "the picture cell offers no list";
    ASSERT_NO_FATAL_FAILURE(ChooseRow(combo, 1));
    EXPECT_TRUE(Eventually([&] {
        const QJsonObject background = HallBlock(m_day.Ask("walls decoder-hall")["json"].toString(), "hall-br")["background"].toObject();
        return background["file"].toString() == "night.jpg" && background["enabled"].toBool();
    })) << "the decoder's bottom right block does not hold the night picture";
    Keep("wall-background");
    ASSERT_NO_FATAL_FAILURE(DeletePicture("hall-logo.jpg"));
    ASSERT_NO_FATAL_FAILURE(PicturesPanelCloses());
    ASSERT_NO_FATAL_FAILURE(WindowToolsFromTheFurtherTools());
    // The power schedule: Saturday of the bottom right block, on from 07:30 to 18:45.
    ASSERT_NO_FATAL_FAILURE(Click(Tool("pScreenSwitchBtn")));
    ASSERT_FALSE(Named("QScreenSwitchWidget").classes.isEmpty()) << "no switch panel";
    // It opens under its own button, wherever the further tools were last chosen.
    {
        const Screen s = m_day.Look();
        const ShownWidget* button = nullptr;
        for (const ShownWidget& w : s)
            if (w.name.startsWith("pScreenSwitchBtn_"))
                button = &w;
        const ShownWidget* panel = FindNamed(s, "QScreenSwitchWidget");
        ASSERT_TRUE(button && panel);
        EXPECT_EQ(panel->rect.top(), button->rect.bottom() + 1) << "the switch panel is not under its button";
        EXPECT_LE(panel->rect.left(), button->rect.left()) << "the switch panel is not under its button";
        EXPECT_GT(panel->rect.right(), button->rect.left()) << "the switch panel is not under its button";
    }
    ASSERT_NO_FATAL_FAILURE(Click(Inside("QScreenSwitchWidget", "btnTime")));
    ASSERT_FALSE(InModal("QScreenTimerWidget").classes.isEmpty()) << "no schedule dialog";
    ASSERT_NO_FATAL_FAILURE(ChooseRow(InModal("cbxWalls"), 2));
    ASSERT_NO_FATAL_FAILURE(ChooseRow(InModal("cbxWeeks"), 6));
    const ShownWidget range = InModal("cbxTime1");
    ASSERT_FALSE(range.classes.isEmpty());
    if (range.checked != 1) {
        ClickAt(QPoint(range.rect.x() + 8, range.rect.center().y()));
        ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
            for (const ShownWidget& w : s)
                if (w.id == range.id)
                    return w.checked == 1;
            return false;
        })) << "the first range is not ticked";
    }
    const QStringList begin{"07", "30", "00"}, end{"18", "45", "00"};
    const char* const parts[] = {"hourPart", "minutePart", "secondPart"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NO_FATAL_FAILURE(TypeInto(Inside("letSTime1", parts[i]), begin[i]));
        ASSERT_NO_FATAL_FAILURE(TypeInto(Inside("letETime1", parts[i]), end[i]));
    }
    Keep("wall-power-schedule");
    ASSERT_NO_FATAL_FAILURE(Click(InModal("OkButton")));
    ASSERT_TRUE(NoModal()) << "the schedule dialog stayed";
    EXPECT_TRUE(Eventually([&] {
        const QJsonArray saturday =
            HallBlock(m_day.Ask("walls decoder-hall")["json"].toString(), "hall-br")["schedule"].toArray().at(6).toArray();
        return saturday.at(0).toArray() == QJsonArray{1, 7, 30, 0, 18, 45, 0};
    })) << "the decoder's bottom right block has no Saturday range 07:30-18:45: "
        << QJsonDocument(HallBlock(m_day.Ask("walls decoder-hall")["json"].toString(), "hall-br")["schedule"].toArray()).toJson(QJsonDocument::Compact).toStdString();
    // The switch panel is a pop-up: Escape closes it if the dialog did not.
    if (!m_day.WaitScreen([](const Screen& s) { return !FindNamed(s, "QScreenSwitchWidget"); }, 1000))
        m_day.Hands().Key(XTestHands::kEscape);
    EXPECT_TRUE(m_day.WaitScreen([](const Screen& s) { return !FindNamed(s, "QScreenSwitchWidget"); })) << "the switch panel stayed";
}

// Whether the pictures panel shows.
bool PicturesShown(const Screen& s)
{
    return FindNamed(s, "ImageManageWidget") != nullptr;
}

// The pictures panel chosen from the further tools, the list put away.
void OperatorStage::OpenPictures()
{
    ASSERT_NO_FATAL_FAILURE(Click(Named("pEllipsisBtn")));
    ASSERT_NO_FATAL_FAILURE(Click(Texted(QString::fromUtf8("底图"), "QPushButton")));
    ASSERT_FALSE(Named("ImageManageWidget").classes.isEmpty()) << "no pictures panel";
    ASSERT_NO_FATAL_FAILURE(CloseFurtherTools());
}

void OperatorStage::CloseFurtherTools()
{
    auto listShown = [](const Screen& s) {
        return std::any_of(s.begin(), s.end(), [](const ShownWidget& w) { return w.Is("EllipsisBtnList"); });
    };
    if (m_day.WaitScreen(listShown, 500)) {
        m_day.Hands().Key(XTestHands::kEscape);
        ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) { return !listShown(s); }))
            << "the further tools stayed open";
    }
}

// 5 (pictures panel). The panel is a window of its own: the page left with it
// open, it goes with the page and the home page's tiles take their clicks;
// Escape and its tool chosen again close it.
void OperatorStage::PicturesPanelCloses()
{
    const ShownWidget panel = Named("ImageManageWidget");
    ASSERT_FALSE(panel.classes.isEmpty()) << "no pictures panel";
    ASSERT_NO_FATAL_FAILURE(Click(Named("HomeButton")));
    EXPECT_TRUE(m_day.WaitScreen([](const Screen& s) { return !PicturesShown(s); }))
        << "the pictures panel stayed over the home page";
    Keep("home-after-pictures");
    // The home tile where the panel was (the room-equipment tile otherwise)
    // opens its page.
    struct Tile {
        const char* name;
        const char* onItsPage;
    };
    Tile chosen{"Environment", "btnImport"};
    for (const Tile& tile :
         {Tile{"TvWall", "pEllipsisBtn"}, Tile{"Environment", "btnImport"}, Tile{"DevManager", "btnAdd"}})
        if (panel.rect.contains(Named(tile.name).Centre()))
            chosen = tile;
    ASSERT_NO_FATAL_FAILURE(Click(Named(chosen.name)));
    EXPECT_FALSE(Named(chosen.onItsPage).classes.isEmpty()) << "the home tile " << chosen.name << " took no click";
    ASSERT_NO_FATAL_FAILURE(Click(Named("ModuleTab1")));
    ASSERT_FALSE(Named("pEllipsisBtn").classes.isEmpty()) << "the TV-wall page did not come back";
    EXPECT_FALSE(m_day.WaitScreen(PicturesShown, 500)) << "the pictures panel came back with the page";

    ASSERT_NO_FATAL_FAILURE(OpenPictures());
    m_day.Hands().Key(XTestHands::kEscape);
    EXPECT_TRUE(m_day.WaitScreen([](const Screen& s) { return !PicturesShown(s); }))
        << "Escape left the pictures panel";
    Keep("pictures-closed-by-escape");

    ASSERT_NO_FATAL_FAILURE(OpenPictures());
    ASSERT_NO_FATAL_FAILURE(Click(Named("pEllipsisBtn")));
    ASSERT_NO_FATAL_FAILURE(Click(Texted(QString::fromUtf8("底图"), "QPushButton")));
    EXPECT_TRUE(m_day.WaitScreen([](const Screen& s) { return !PicturesShown(s); }))
        << "choosing the pictures tool again left its panel";
    ASSERT_NO_FATAL_FAILURE(CloseFurtherTools());
}

// 5 (window tools). The hall's window of channel 3 (an input of the decoder)
// selected: its decode policy opens at the further tools' entry. Output numbers
// switched on and off there act at once and open nothing.
void OperatorStage::WindowToolsFromTheFurtherTools()
{
    const ShownWidget window = HallWindow();
    ASSERT_FALSE(window.classes.isEmpty()) << "no window on the hall's bottom right screen";
    ClickAt(window.Centre());
    ASSERT_NO_FATAL_FAILURE(Click(Named("pEllipsisBtn")));
    ASSERT_NO_FATAL_FAILURE(Click(Texted(QString::fromUtf8("解码策略"), "QPushButton")));
    EXPECT_FALSE(Named("DecodePolicyWidget").classes.isEmpty())
        << "the decode policy of the decoder's input did not open";
    Keep("decode-policy-of-an-input");
    m_day.Hands().Key(XTestHands::kEscape);
    EXPECT_TRUE(m_day.WaitScreen([](const Screen& s) { return !FindNamed(s, "DecodePolicyWidget"); }))
        << "the decode policy panel stayed";
    for (int i = 0; i < 2; ++i) {
        ASSERT_NO_FATAL_FAILURE(Click(Named("pEllipsisBtn")));
        ASSERT_NO_FATAL_FAILURE(Click(Texted(QString::fromUtf8("屏幕编号"), "QPushButton")));
        ASSERT_NO_FATAL_FAILURE(CloseFurtherTools());
    }
}

// A picture of the decoder deleted from the pictures panel's own page: its row
// ticked, the delete of the ticked ones, the question confirmed. The decoder no
// longer lists it, nor does the panel.
void OperatorStage::DeletePicture(const QString& picture)
{
    ASSERT_NO_FATAL_FAILURE(Click(Inside("ImageManageWidget", "btnBGManage")));
    // The check box that leads the picture's row.
    auto tick = [&](const Screen& s) -> const ShownItem* {
        const ShownWidget* table = NamedIn(s, "ImageManageWidget", "tableWidget_2");
        if (table)
            for (const ShownItem& name : table->items)
                if (name.column == 1 && name.text == picture)
                    for (const ShownItem& first : table->items)
                        if (first.row == name.row && first.column == 0)
                            return &first;
        return nullptr;
    };
    ASSERT_NO_FATAL_FAILURE(Tick(tick, 12, "the pictures page's row of " + picture));
    ASSERT_NO_FATAL_FAILURE(Click(Inside("ImageManageWidget", "btnDeleteSel")));
    EXPECT_FALSE(AnswerBox().isEmpty()) << "the delete asked nothing";
    auto listed = [&] {
        QStringList paths;
        for (const QJsonValue& file :
             QJsonDocument::fromJson(m_day.Ask("walls decoder-hall")["json"].toString().toUtf8()).object()["files"].toArray())
            paths << file.toObject()["path"].toString();
        return paths;
    };
    EXPECT_TRUE(Eventually([&] { return !listed().contains("background/" + picture); }))
        << "the decoder still lists " << picture.toStdString() << ": " << listed().join(", ").toStdString();
    EXPECT_TRUE(m_day.WaitScreen([&](const Screen& s) { return NamedIn(s, "ImageManageWidget", "tableWidget_2") && !tick(s); }))
        << "the pictures page still lists " << picture.toStdString();
    Keep("wall-picture-deleted");
}

// The hall's wall emptied by the tool bar's clear screen, the question
// confirmed: the decoder's wall holds no window.
void OperatorStage::ClearWall()
{
    auto windows = [&] {
        int count = 0;
        for (const QJsonValue& w :
             QJsonDocument::fromJson(m_day.Ask("walls decoder-hall")["json"].toString().toUtf8()).object()["walls"].toArray())
            if (w.toObject()["name"].toString() == "Hall 2x2")
                for (const QJsonValue& b : w.toObject()["blocks"].toArray())
                    count += b.toObject()["windows"].toArray().size();
        return count;
    };
    ASSERT_NO_FATAL_FAILURE(Click(Named("ModuleTab1")));
    ASSERT_GT(windows(), 0) << "the hall's wall holds no window to clear";
    ASSERT_NO_FATAL_FAILURE(Click(Named("pClearScreenBtn")));
    EXPECT_FALSE(AnswerBox().isEmpty()) << "the clear asked nothing";
    EXPECT_TRUE(Eventually([&] { return windows() == 0; }))
        << "the decoder's wall still holds " << windows() << " windows";
    Keep("wall-cleared");
}

QRect TopScreen(const Screen& s);

// 3 (rest). The hall's top screen chosen on the canvas and split 2 x 2 from the
// split tool, and a second camera dropped on its top left quarter: the decoder
// holds four windows there, one of them showing the camera, and the quarter
// shows its picture.
void OperatorStage::SplitAndDrop()
{
    ASSERT_NO_FATAL_FAILURE(Click(Named("ModuleTab1")));
    QRect top;
    ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
        top = TopScreen(s);
        return !top.isNull();
    })) << "the canvas shows no top screen";
    ClickAt(top.center());
    ASSERT_NO_FATAL_FAILURE(Click(Tool("pSplitScreenBtn")));
    ASSERT_FALSE(Named("QScreenSplitWidget").classes.isEmpty()) << "no split panel";
    // The panel opens on the screen chosen on the canvas.
    ASSERT_EQ(Inside("QScreenSplitWidget", "comboBox").text, "Top");
    ASSERT_NO_FATAL_FAILURE(Click(Inside("QScreenSplitWidget", "pLayout4Btn")));
    EXPECT_FALSE(AnswerBox().isEmpty()) << "the split asked nothing";
    auto topWindows = [&] {
        return WindowSources(m_day.Ask("walls decoder-hall")["json"].toString(), "Hall 2x2", "hall-top");
    };
    EXPECT_TRUE(Eventually([&] { return topWindows().size() == 4; })) << "the decoder's top block is not split in four";

    // The four quarters on the canvas; the top left one takes channel 5 from the source tree.
    QRect topScreen;
    QRect quarter;
    ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
        topScreen = QRect();
        for (const ShownWidget& w : s)
            if (w.Is("NXGUI::NxTVWallDisplayScreen") && (topScreen.isNull() || w.rect.top() < topScreen.top()))
                topScreen = w.rect;
        int inside = 0;
        quarter = QRect();
        for (const ShownWidget& w : s)
            if (w.Is("NXGUI::NxTVWallDisplayWindow") && topScreen.contains(w.rect.center())) {
                ++inside;
                if (quarter.isNull() || w.rect.top() + w.rect.left() < quarter.top() + quarter.left())
                    quarter = w.rect;
            }
        return inside == 4;
    })) << "the canvas does not show four windows on the top screen";
    ASSERT_NO_FATAL_FAILURE(Click(Named("signSourceBtn")));
    // The tree was built again when another device's wall was shown.
    ASSERT_NO_FATAL_FAILURE(OpenSourceTree());
    const ShownWidget tree = m_day.WaitWidget([](const ShownWidget& w) { return w.Is("GroupTree") && FindItem(w, "Channel 5"); });
    ASSERT_FALSE(tree.classes.isEmpty()) << "the source tree does not list channel 5";
    const ShownItem* channel = FindItem(tree, "Channel 5");
    ASSERT_TRUE(tree.rect.contains(channel->rect.center()));
    ASSERT_NO_FATAL_FAILURE(DragAndDrop(channel->rect.center(), quarter.center()));
    EXPECT_TRUE(Eventually([&] {
        const QStringList sources = topWindows();
        return sources.size() == 4 && sources.contains("Channel 5");
    }, ProgramUnderX::kPatienceMs)) << "the decoder's top block shows no window of channel 5: " << topWindows().join(", ").toStdString();
    EXPECT_GE(WaitForPicture(quarter.adjusted(4, 24, -4, -4)), 0) << "the quarter shows no live picture";
    Keep("split-second-camera");
}

// The wall's top screen as the canvas shows it (null when none shows).
QRect TopScreen(const Screen& s)
{
    QRect top;
    for (const ShownWidget& w : s)
        if (w.Is("NXGUI::NxTVWallDisplayScreen") && (top.isNull() || w.rect.top() < top.top()))
            top = w.rect;
    return top;
}

// The names of the sources a stored plan of the hall's wall shows in a block.
QStringList PlanWindowSources(const QString& wallsJson, const QString& plan, const QString& block)
{
    QStringList names;
    for (const QJsonValue& w : QJsonDocument::fromJson(wallsJson.toUtf8()).object()["walls"].toArray())
        for (const QJsonValue& c : w.toObject()["collections"].toArray())
            if (c.toObject()["name"].toString() == plan)
                for (const QJsonValue& b : c.toObject()["blocks"].toArray())
                    if (b.toObject()["id"].toString() == block)
                        for (const QJsonValue& window : b.toObject()["windows"].toArray())
                            names << window.toObject()["source"].toObject()["channelName"].toString();
    return names;
}

// 3 (drop and save). A third camera dropped on the top screen's upper right
// quarter, and the wall saved as a plan at once: the plan the decoder stores
// holds that camera.
void OperatorStage::DropAndSavePlan()
{
    QRect quarter;
    ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
        const QRect topScreen = TopScreen(s);
        quarter = QRect();
        for (const ShownWidget& w : s)
            if (w.Is("NXGUI::NxTVWallDisplayWindow") && topScreen.contains(w.rect.center()) &&
                (quarter.isNull() || w.rect.right() - w.rect.top() > quarter.right() - quarter.top()))
                quarter = w.rect;
        return !quarter.isNull();
    })) << "no window on the top screen";
    const ShownWidget tree = m_day.WaitWidget([](const ShownWidget& w) { return w.Is("GroupTree") && FindItem(w, "Channel 6"); });
    ASSERT_FALSE(tree.classes.isEmpty()) << "the source tree does not list channel 6";
    const ShownItem* channel = FindItem(tree, "Channel 6");
    ASSERT_NO_FATAL_FAILURE(DragAndDrop(channel->rect.center(), quarter.center()));
    QString added;
    ASSERT_NO_FATAL_FAILURE(SaveWallAsPlan(&added));
    EXPECT_TRUE(Eventually([&] {
        return PlanWindowSources(m_day.Ask("walls decoder-hall")["json"].toString(), added, "hall-top").contains("Channel 6");
    })) << "the decoder's plan " << added.toStdString() << " does not hold channel 6: "
        << PlanWindowSources(m_day.Ask("walls decoder-hall")["json"].toString(), added, "hall-top").join(", ").toStdString();
    Keep("drop-and-save-plan");
}

// 3 (caption). A caption added to the hall's top screen from the captions
// panel ("字幕" among the further tools): the decoder's top block holds it.
void OperatorStage::AddCaption()
{
    const QString text = "Shift change at seven";
    auto captions = [&] {
        QStringList texts;
        for (const QJsonValue& c : HallBlock(m_day.Ask("walls decoder-hall")["json"].toString(), "hall-top")["captions"].toArray())
            texts << c.toObject()["text"].toString();
        return texts;
    };
    ASSERT_NO_FATAL_FAILURE(Click(Named("ModuleTab1")));
    ASSERT_NO_FATAL_FAILURE(Click(Named("pEllipsisBtn")));
    ASSERT_NO_FATAL_FAILURE(Click(Texted(QString::fromUtf8("字幕"), "QPushButton")));
    ASSERT_NO_FATAL_FAILURE(ChooseRow(Inside("SubTitleManageWidget", "comboBox"), 0));
    ASSERT_NO_FATAL_FAILURE(Click(Inside("SubTitleManageWidget", "btnAdd")));
    const ShownWidget edit = InModal("editText", ProgramUnderX::kPatienceMs);
    ASSERT_FALSE(edit.classes.isEmpty()) << "no caption dialog";
    // The dialog opens with the keys in its text, and its slider says what it does.
    EXPECT_TRUE(m_day.WaitScreen([&](const Screen& s) {
        return std::any_of(s.begin(), s.end(), [&](const ShownWidget& w) { return w.id == edit.id && w.focus; });
    })) << "the caption dialog does not open with the keys in its text";
    EXPECT_EQ(InModal("label_5").text, QString::fromUtf8("不透明度")) << "the back colour's slider is not labelled as opacity";
    ASSERT_NO_FATAL_FAILURE(TypeInto(edit, text, false));
    Keep("caption-dialog");
    ASSERT_NO_FATAL_FAILURE(Click(InModal("OkButton")));
    ASSERT_TRUE(NoModal()) << "the caption dialog stayed";
    EXPECT_TRUE(Eventually([&] { return captions().contains(text); }, ProgramUnderX::kPatienceMs))
        << "the decoder's top block holds no caption \"" << text.toStdString() << "\": " << captions().join(", ").toStdString();
    // The panel (a pop-up) went before the dialog came.
    EXPECT_TRUE(m_day.WaitScreen([](const Screen& s) { return !FindNamed(s, "SubTitleManageWidget"); })) << "the captions panel stayed";
    Keep("caption-added");
    ASSERT_NO_FATAL_FAILURE(TitleBarOverCaption());
}

// 3 (caption over a window). The top screen's "Main hall" caption lies over
// its top left window: that window selected shows its title bar above the
// caption, and the title's tour button under the caption takes the click.
void OperatorStage::TitleBarOverCaption()
{
    ShownWidget window;
    ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
        const QRect top = TopScreen(s);
        window = ShownWidget();
        for (const ShownWidget& w : s)
            if (w.Is("NXGUI::NxTVWallDisplayWindow") && top.contains(w.rect.center()) &&
                (window.classes.isEmpty() || w.rect.top() + w.rect.left() < window.rect.top() + window.rect.left()))
                window = w;
        return !window.classes.isEmpty();
    })) << "no window on the top screen";
    ClickAt(window.Centre());
    auto titleButton = [&](const char* name) {
        return m_day.WaitWidget([&](const ShownWidget& w) { return w.name == name && window.rect.contains(w.rect); });
    };
    const ShownWidget tour = titleButton("pWindowCircleOffBtn");
    ASSERT_FALSE(tour.classes.isEmpty()) << "the selected window shows no tour button";
    const Screen screen = m_day.Look();
    const ShownWidget* caption = FindText(screen, "Main hall", "QLabel");
    ASSERT_NE(caption, nullptr) << "no caption \"Main hall\" on the top screen";
    ASSERT_TRUE(caption->rect.contains(tour.Centre())) << "the caption does not lie over the window's tour button";
    Keep("title-bar-over-caption");
    ClickAt(tour.Centre());
    // The click reached the button when the decoder was asked: a window with
    // a tour list tours, one without is refused, said so, and stays as it was.
    const QString refused = QString::fromUtf8("切换窗口轮巡失败");
    const ShownWidget answer = m_day.WaitWidget([&](const ShownWidget& w) {
        return (w.name == "pWindowCircleOnBtn" && window.rect.contains(w.rect)) || w.text.startsWith(refused);
    });
    ASSERT_FALSE(answer.classes.isEmpty()) << "the tour button under the caption took no click";
    if (answer.text.startsWith(refused)) {
        EXPECT_FALSE(titleButton("pWindowCircleOffBtn").classes.isEmpty()) << "a refused tour left the button on";
        return;
    }
    ClickAt(answer.Centre());
    EXPECT_FALSE(titleButton("pWindowCircleOffBtn").classes.isEmpty()) << "the window's tour did not stop";
}

// The login dialog of a start or a log-out answered with the day's operator.
void OperatorStage::LogIn()
{
    ShownWidget user = InModal("LoginUserEdit", 60000);
    ASSERT_FALSE(user.classes.isEmpty()) << "no login dialog";
    ASSERT_NO_FATAL_FAILURE(TypeInto(user, kOperator));
    ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("LoginPasswordEdit"), kPassword, false));
    ASSERT_NO_FATAL_FAILURE(Click(InModal("OkButton")));
    ASSERT_TRUE(NoModal()) << "the login dialog stayed";
}

// 8a. The operator log searched from the system settings: the day's device
// additions are listed with the operator's name.
void OperatorStage::LogSearch()
{
    ASSERT_NO_FATAL_FAILURE(Click(Named("SettingButton")));
    ASSERT_FALSE(InModal("wgtLog").classes.isEmpty()) << "no system settings dialog";
    ASSERT_NO_FATAL_FAILURE(ChooseRow(InModal("cbxLogType"), 2));
    ASSERT_NO_FATAL_FAILURE(Click(InModal("btnSearchDevice")));
    // A row of the hall decoder's addition, by the day's operator.
    auto operatorRows = [&](const Screen& s) {
        const ShownWidget* table = FindNamed(s, "treeView");
        int rows = 0;
        if (!table)
            return rows;
        for (const ShownItem& content : table->items)
            if (content.column == 4 && content.text.contains(kHallDecoder))
                for (const ShownItem& user : table->items)
                    rows += user.row == content.row && user.column == 2 && user.text == kOperator;
        return rows;
    };
    EXPECT_TRUE(m_day.WaitScreen([&](const Screen& s) { return operatorRows(s) >= 1; }))
        << "the log lists no addition of the hall decoder by " << kOperator.toStdString();
    Keep("log-search");
    ASSERT_NO_FATAL_FAILURE(Click(InModal("CancelButton")));
    ASSERT_TRUE(NoModal()) << "the system settings stayed";
}

// The home-page plan deleted from its card in the page's edit mode.
void OperatorStage::DeleteHomePlan()
{
    ASSERT_NO_FATAL_FAILURE(Click(Named("HomeButton")));
    ASSERT_NO_FATAL_FAILURE(Click(Named("prePlanEdit", 30000)));
    ASSERT_NO_FATAL_FAILURE(Click(Named("btnDelete")));
    EXPECT_FALSE(AnswerBox().isEmpty()) << "the delete asked nothing";
    EXPECT_TRUE(m_day.WaitScreen([](const Screen& s) { return !FindNamed(s, "MainPrePlanItem"); }))
        << "the home-page plan's card stayed";
    ASSERT_NO_FATAL_FAILURE(Click(Named("prePlanEdit")));
}

// A device of the device-manager page deleted: its row selected, the tool's delete, the question answered.
void OperatorStage::DeleteDevice(const QString& address)
{
    ASSERT_NO_FATAL_FAILURE(Click(Named("HomeButton")));
    ASSERT_NO_FATAL_FAILURE(Click(Named("DevManager", 30000)));
    auto row = [&](const Screen& s) -> const ShownItem* {
        const ShownWidget* table = FindNamed(s, "tableView");
        if (table)
            for (const ShownItem& item : table->items)
                if (item.text == address)
                    return &item;
        return nullptr;
    };
    // The check box that leads the row.
    auto tick = [&](const Screen& s) -> const ShownItem* {
        const ShownItem* item = row(s);
        if (item)
            for (const ShownItem& first : FindNamed(s, "tableView")->items)
                if (first.row == item->row && first.column == 0)
                    return &first;
        return nullptr;
    };
    ASSERT_NO_FATAL_FAILURE(Tick(tick, 15, "the device table's row of " + address));
    ASSERT_NO_FATAL_FAILURE(Click(Named("btnDel")));
    EXPECT_FALSE(AnswerBox().isEmpty()) << "the delete asked nothing";
    EXPECT_TRUE(m_day.WaitScreen([&](const Screen& s) { return FindNamed(s, "tableView") && !row(s); }))
        << "the row of " << address.toStdString() << " stayed";
}

// 8b. A configuration backup exported, the day's things changed (the home-page
// plan and a device deleted), the backup imported: the program restarts, and
// the devices, the home-page plan, the room bindings and the wall plans are back.
void OperatorStage::BackupAndRestore()
{
    const QString archive = m_day.WorkDir() + "/day.velmoradata";
    ASSERT_NO_FATAL_FAILURE(Click(Named("SettingButton")));
    ShownWidget list = m_day.WaitWidget([](const ShownWidget& w) { return w.name == "listView" && w.items.size() == 2; });
    ASSERT_FALSE(list.classes.isEmpty()) << "the system settings list no pages";
    const auto backupPage = std::find_if(list.items.begin(), list.items.end(), [](const ShownItem& i) { return i.row == 1; });
    ClickAt(backupPage->rect.center());
    ASSERT_NO_FATAL_FAILURE(Click(InModal("btnExport")));
    ASSERT_NO_FATAL_FAILURE(ChooseFile(archive));
    EXPECT_FALSE(AnswerBox().isEmpty()) << "the export told nothing";
    ASSERT_TRUE(QFileInfo(archive).size() > 0) << "no backup written";
    Keep("backup-exported");
    ASSERT_NO_FATAL_FAILURE(Click(InModal("CancelButton")));
    ASSERT_TRUE(NoModal());

    ASSERT_NO_FATAL_FAILURE(DeleteHomePlan());
    ASSERT_NO_FATAL_FAILURE(DeleteDevice(kWallController));
    Keep("changed-after-backup");

    // The decoder keeps its state through the restart the import makes, as a real one does.
    ASSERT_NO_FATAL_FAILURE(Click(Named("SettingButton")));
    list = m_day.WaitWidget([](const ShownWidget& w) { return w.name == "listView" && w.items.size() == 2; });
    ASSERT_FALSE(list.classes.isEmpty());
    ClickAt(std::find_if(list.items.begin(), list.items.end(), [](const ShownItem& i) { return i.row == 1; })->rect.center());
    ASSERT_NO_FATAL_FAILURE(Click(InModal("btnImport")));
    ASSERT_NO_FATAL_FAILURE(ChooseFile(archive));
    const qint64 before = m_day.ProgramPid();
    // The box answered, the program ends and starts again by itself.
    const QString told = InModal("msgbox_label", ProgramUnderX::kPatienceMs).text;
    EXPECT_FALSE(told.isEmpty()) << "the import told nothing";
    Keep("backup-imported");
    // A click while the box still opens is lost: clicked until the box goes
    // (with the program, which then ends).
    bool answered = false;
    for (int attempt = 0; attempt < 3 && !answered; ++attempt) {
        const ShownWidget ok = InModal("MsgBtnOk", 2000);
        if (!ok.classes.isEmpty())
            Click(ok);
        answered = m_day.WaitScreen([](const Screen& s) { return !FindNamed(s, "msgbox_label"); }, 5000);
    }
    ASSERT_TRUE(answered) << "the import's box stayed";
    ASSERT_TRUE(m_day.WaitForRestart(90000))
        << "the program did not start again after the import: "
        << m_day.ProgramOutput().right(3000).toStdString();
    ASSERT_NE(m_day.ProgramPid(), before);
    ASSERT_NO_FATAL_FAILURE(LogIn());

    // The devices, the home-page plan and the room bindings are back.
    ASSERT_NO_FATAL_FAILURE(Click(Named("DevManager", 30000)));
    const QStringList addresses{kHallDecoder, kWallController, kCityPlatform, kLocalAddress};
    EXPECT_TRUE(m_day.WaitScreen([&](const Screen& s) { return OnlineRows(s, addresses) == 4; }, 30000))
        << "the restored devices are not all online";
    Keep("restored-devices");
    ASSERT_NO_FATAL_FAILURE(Click(Named("HomeButton")));
    EXPECT_FALSE(Texted("Hall opening", "QLabel", 30000).classes.isEmpty()) << "the home-page plan did not come back";
    ASSERT_NO_FATAL_FAILURE(Click(Named("Environment")));
    SecondClient other(m_controllerPort);
    ASSERT_TRUE(other.IsValid());
    // Off and on again from another client (on last: an unbound control shows off).
    for (bool on : {false, true}) {
        ASSERT_TRUE(other.SetLamp(on));
        EXPECT_TRUE(m_day.WaitScreen([&](const Screen& s) { return ControlChecked(s, "CentralLightForm", "m_btnSwitch") == int(on); }, ProgramUnderX::kPatienceMs))
            << "the restored lamp control does not follow the controller's lamp";
    }
    Keep("restored-room");
    ASSERT_NO_FATAL_FAILURE(WallPlansFoundAgain());
}

// 9 (wall plans). After a restart, the hall's wall plan panel lists the day's
// plan again, read from the decoder that kept it.
void OperatorStage::WallPlansFoundAgain()
{
    ASSERT_NO_FATAL_FAILURE(Click(Named("HomeButton")));
    ASSERT_NO_FATAL_FAILURE(Click(Named("TvWall", 30000)));
    ASSERT_NO_FATAL_FAILURE(ShowHallWall());
    // The page shows the source tree again once the wall has loaded: the plans
    // tab is clicked (once a second at most) until the plan panel stands.
    QElapsedTimer clicked;
    EXPECT_TRUE(m_day.WaitScreen([&](const Screen& s) {
        if (PlanNames(s).contains(m_wallPlan))
            return true;
        const ShownWidget* plans = FindNamed(s, "prePlanBtn");
        if (plans && !FindNamed(s, "CPrePlanDlg1") && plans->enabled && (!clicked.isValid() || clicked.elapsed() > 1000)) {
            ClickAt(plans->Centre());
            clicked.start();
        }
        return false;
    }, 30000)) << "the plan panel does not list " << m_wallPlan.toStdString() << " after the restart";
    bool held = false;
    CurrentCollection(m_day.Ask("walls decoder-hall")["json"].toString(), "Hall 2x2", &held, m_wallPlan);
    EXPECT_TRUE(held) << "the decoder lost the plan " << m_wallPlan.toStdString();
    Keep("wall-plans-after-restart");
}

// 9a. Log out from the user menu and in again.
void OperatorStage::LogOutAndIn()
{
    ASSERT_NO_FATAL_FAILURE(Click(Named("UserButton")));
    const ShownWidget menu = m_day.WaitWidget([](const ShownWidget& w) { return w.name == "menu" && !w.items.empty(); });
    ASSERT_FALSE(menu.classes.isEmpty()) << "no user menu";
    const auto exit = std::find_if(menu.items.begin(), menu.items.end(), [](const ShownItem& i) { return i.name == "ExitAction"; });
    ASSERT_NE(exit, menu.items.end()) << "no log-out entry";
    ClickAt(exit->rect.center());
    ShownWidget user = InModal("LoginUserEdit", ProgramUnderX::kPatienceMs);
    ASSERT_FALSE(user.classes.isEmpty()) << "no login dialog after the log-out";
    ASSERT_NO_FATAL_FAILURE(TypeInto(user, kOperator));
    ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("LoginPasswordEdit"), kPassword, false));
    Keep("log-in-again");
    ASSERT_NO_FATAL_FAILURE(Click(InModal("OkButton")));
    ASSERT_TRUE(NoModal()) << "the login dialog stayed";
}

// 9b. Exit; a second start shows the same state, and the day's wall plan,
// kept by the decoder, loads again.
void OperatorStage::ExitAndStartAgain()
{
    ASSERT_NO_FATAL_FAILURE(Click(Named("CloseButton")));
    EXPECT_EQ(m_day.WaitForExit(30000), 0);
    ASSERT_TRUE(m_day.StartProgram(QString())) << m_day.ProgramOutput().toStdString();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    // The home-page plan is there, the room page binds its controls again.
    EXPECT_FALSE(Texted("Hall opening", "QLabel", 30000).classes.isEmpty()) << "the home-page plan is gone";
    ASSERT_NO_FATAL_FAILURE(Click(Named("Environment")));
    SecondClient other(m_controllerPort);
    ASSERT_TRUE(other.IsValid());
    // The home-page plan left the lamp on; an unbound control would show it off.
    const int lamp = other.LampOn();
    EXPECT_EQ(lamp, 1);
    EXPECT_TRUE(m_day.WaitScreen([&](const Screen& s) { return ControlChecked(s, "CentralLightForm", "m_btnSwitch") == lamp; }, ProgramUnderX::kPatienceMs))
        << "the lamp control does not show the controller's lamp after the second start";
    ASSERT_NO_FATAL_FAILURE(Click(Named("HomeButton")));
    ASSERT_NO_FATAL_FAILURE(Click(Named("DevManager", 30000)));
    const QStringList addresses{kHallDecoder, kWallController, kCityPlatform, kLocalAddress};
    EXPECT_TRUE(m_day.WaitScreen([&](const Screen& s) { return OnlineRows(s, addresses) == 4; }, ProgramUnderX::kPatienceMs))
        << "the second start does not show the day's devices online";
    Keep("second-start");
    ASSERT_NO_FATAL_FAILURE(WallPlansFoundAgain());
    // The wall changed first (the day's window closed), so the load shows.
    if (!HallWindowRect(m_day.Ask("walls decoder-hall")["json"].toString()).isEmpty()) {
        ASSERT_NO_FATAL_FAILURE(CloseHallWindow());
    }
    ASSERT_NO_FATAL_FAILURE(LoadWallPlan(m_wallPlan, m_wallPlanWindow));
    Keep("wall-plan-loaded-after-restart");
}

// 10. The console through the whole day, all three starts of the program: a few
// warnings and errors, each once a start; nothing printed for whoever debugs a
// module (its start line, the home page's buttons, the controllers' messages,
// the preview's locks), none of the warnings Qt gave about our own code, and no
// request the X server refused (a refused upload of a window's pixels, major code
// 130: a toast or a caption of another depth than its pixels; a refused focus,
// major code 42: a window focused when it was no longer shown).
void OperatorStage::QuietConsole()
{
    const int kStarts = 3;
    const int kMostLines = 12;
    const char* const kDebugLines[] = {
        "-----Run ", "----End ", "iconPath=", "~~~~~fold bar",      "等待打开关闭锁",     "send:",
        "Action:",   "关闭窗口", "打开窗口",  "connectSlotsByName", "QFont::setPixelSize"};
    const QStringList out = m_day.OutputLines();
    const QStringList err = m_day.ErrorLines();
    std::printf("operator-day: %lld lines on standard output, %lld on standard error\n",
                static_cast<long long>(out.size()), static_cast<long long>(err.size()));
    for (const QString& line : out + err)
        std::printf("operator-day: console: %s\n", line.toUtf8().constData());
    EXPECT_LE(out.size(), kMostLines) << out.join('\n').toStdString();
    EXPECT_LE(err.size(), kMostLines) << err.join('\n').toStdString();
    for (const QStringList& lines : {out, err}) {
        for (const QString& line : lines) {
            EXPECT_LE(lines.count(line), kStarts) << "more than once a start: " << line.toStdString();
            for (const char* kind : kDebugLines)
                EXPECT_FALSE(line.contains(QString::fromUtf8(kind))) << line.toStdString();
            EXPECT_FALSE(line.contains("XCB error")) << line.toStdString();
        }
    }
}

const std::vector<OperatorDay::Step>& OperatorDay::DaySteps()
{
    static const std::vector<Step> steps{{"first start", &OperatorDay::FirstStart},
                                         {"devices", &OperatorDay::Devices},
                                         {"TV wall drop", &OperatorDay::TvWall},
                                         {"room equipment", &OperatorDay::Room},
                                         {"room plan", &OperatorDay::RoomPlan},
                                         {"wall plan", &OperatorDay::WallPlan},
                                         {"home-page plan", &OperatorDay::HomePlan},
                                         {"home-page plan, controller stopped", &OperatorDay::HomePlanControllerAway},
                                         {"plan tour", &OperatorDay::PlanTour},
                                         {"city tour", &OperatorDay::CityTour},
                                         {"wall settings", &OperatorDay::WallSettings},
                                         {"split and drop", &OperatorDay::SplitAndDrop},
                                         {"drop and save a plan", &OperatorDay::DropAndSavePlan},
                                         {"caption", &OperatorDay::AddCaption},
                                         {"clear the wall", &OperatorDay::ClearWall},
                                         {"log search", &OperatorDay::LogSearch},
                                         {"backup and restore", &OperatorDay::BackupAndRestore},
                                         {"log out and in", &OperatorDay::LogOutAndIn},
                                         {"exit and start again", &OperatorDay::ExitAndStartAgain},
                                         {"a quiet console", &OperatorDay::QuietConsole}};
    return steps;
}

void OperatorDay::RunDay(const std::function<void(const char*, qint64)>& timed)
{
    for (const Step& step : DaySteps()) {
        QElapsedTimer clock;
        clock.start();
        (this->*step.run)();
        if (HasFatalFailure()) {
            ADD_FAILURE() << "the day stopped at the step \"" << step.name << '"';
            return;
        }
        if (timed)
            timed(step.name, clock.elapsed());
    }
}

} // namespace OperatorDayTest
