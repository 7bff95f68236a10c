// Preloaded into the program by the operator's-day test (LD_PRELOAD), never
// shipped: the test's eyes inside the program. It moves nothing and clicks
// nothing (the test does that through the X server, as an operator would); it
// only answers what is on screen and what the simulated devices hold, and
// stands in for the desktop's handler of local files, so that what the
// program asks the desktop to open (the manual, from "Help") is noted and no
// viewer starts on the test's X server.
//
// When VELMORA_PROBE_INSPECTOR names a local socket, the program listens on it
// from the moment its application object exists and answers one line per
// request with one line of JSON:
//   ping                  {"pid": …} once the event loop (or a modal's) runs
//   widgets               every shown widget of the windows the X server
//                         shows: classes, object name, texts, place on the
//                         screen, state, and the visible items of item views
//                         and menus
//   grab <file>           the whole X screen as the server shows it, to a PNG
//   walls <decoder id>    the simulated decoder's walls (simworld's snapshot)
//   platform <id>         the simulated platform's walls
//   sessions <id>         how many sessions the simulated device has open
//   drags                 how many drag objects (QDrag) widgets hold: one more
//                         than before a press once a drag from it started
//   heap                  the allocator's figures (mallinfo2), in bytes: in use
//                         (small blocks and mapped ones), free but kept by its
//                         arenas, and the arenas' whole size
//   trim                  gives the arenas' free pages back to the system
//                         (malloc_trim), then answers as heap does
//   pointer               the last pointer event the program has handled:
//                         where (screen pixels), the buttons held after it,
//                         and how many presses it has handled
//   opened                the local files the program asked the desktop to
//                         open (QDesktopServices::openUrl), in order
//   canvas                how many windows the TV-wall page's canvas holds,
//                         shown or not (a wall loaded behind a dialog)
// A restarted program (its own restart after a restore) listens again on the
// same name.
#include <simworld/SimControl.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeView>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include <malloc.h>
#include <unistd.h>

namespace {

QJsonObject Place(const QRect& global)
{
    return QJsonObject{{"x", global.x()}, {"y", global.y()}, {"w", global.width()}, {"h", global.height()}};
}

QString Classes(const QObject* object)
{
    QStringList names;
    for (const QMetaObject* meta = object->metaObject(); meta && names.size() < 8; meta = meta->superClass())
        names << QString::fromLatin1(meta->className());
    return names.join(',');
}

QString TextOf(const QWidget* widget)
{
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText();
    if (auto* text = qobject_cast<const QPlainTextEdit*>(widget))
        return text->toPlainText();
    if (auto* text = qobject_cast<const QTextEdit*>(widget))
        return text->toPlainText();
    if (widget->isWindow())
        return widget->windowTitle();
    return QString();
}

// The items of a view that lie in its viewport, with their path of parents'
// texts; bounded, so a view of a million rows answers quickly.
void AddViewItems(const QAbstractItemView* view, const QPoint& shift, QJsonArray* items)
{
    const QAbstractItemModel* model = view->model();
    if (!model)
        return;
    const QWidget* viewport = view->viewport();
    const QRect shown = viewport->rect();
    auto* tree = qobject_cast<const QTreeView*>(view);
    int visited = 0;
    std::function<void(const QModelIndex&, const QString&)> walk = [&](const QModelIndex& parent,
                                                                       const QString& path) {
        const int rows = model->rowCount(parent);
        const int columns = model->columnCount(parent);
        for (int row = 0; row < rows && visited < 4000; ++row) {
            for (int column = 0; column < columns && visited < 4000; ++column, ++visited) {
                const QModelIndex index = model->index(row, column, parent);
                const QRect rect = view->visualRect(index);
                const QString text = index.data(Qt::DisplayRole).toString();
                if (rect.isValid() && rect.intersects(shown)) {
                    QJsonObject item = Place(QRect(viewport->mapToGlobal(rect.topLeft()) + shift, rect.size()));
                    item["t"] = text;
                    item["p"] = path;
                    item["r"] = row;
                    item["c"] = column;
                    if (column == 0 && model->hasChildren(index))
                        item["open"] = tree && tree->isExpanded(index);
                    const QVariant check = index.data(Qt::CheckStateRole);
                    if (check.isValid())
                        item["chk"] = check.toInt();
                    items->append(item);
                }
                if (column == 0 && model->hasChildren(index) && (!tree || tree->isExpanded(index)))
                    walk(index, path.isEmpty() ? text : path + "/" + text);
            }
        }
    };
    walk(view->rootIndex(), QString());
}

void AddMenuItems(const QMenu* menu, const QPoint& shift, QJsonArray* items)
{
    for (QAction* action : menu->actions()) {
        const QRect rect = menu->actionGeometry(action);
        if (action->isSeparator() || !action->isVisible() || rect.isEmpty())
            continue;
        QJsonObject item = Place(QRect(menu->mapToGlobal(rect.topLeft()) + shift, rect.size()));
        item["t"] = action->text();
        item["n"] = action->objectName();
        item["en"] = action->isEnabled();
        items->append(item);
    }
}

void AddTabs(const QTabBar* bar, const QPoint& shift, QJsonArray* items)
{
    for (int i = 0; i < bar->count(); ++i) {
        const QRect rect = bar->tabRect(i);
        QJsonObject item = Place(QRect(bar->mapToGlobal(rect.topLeft()) + shift, rect.size()));
        item["t"] = bar->tabText(i);
        item["r"] = i;
        items->append(item);
    }
}

// The inspector's own line to the X server the program shows on; none on
// another platform.
xcb_connection_t* XServer()
{
    static xcb_connection_t* const connection = [] {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        if (!xcb_connection_has_error(c))
            return c;
        xcb_disconnect(c);
        return static_cast<xcb_connection_t*>(nullptr);
    }();
    return connection;
}

// Where the X server has the window's top left corner, in screen pixels.
std::optional<QPoint> ServerPlace(WId window)
{
    xcb_connection_t* x = XServer();
    if (!x)
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> reply(
        xcb_translate_coordinates_reply(
            x, xcb_translate_coordinates(x, static_cast<xcb_window_t>(window), root, 0, 0), nullptr),
        &std::free);
    if (!reply)
        return std::nullopt;
    return QPoint(reply->dst_x, reply->dst_y);
}

// Whether the X server shows the window. Under a window manager a new window
// is mapped by the manager after the program asked for it, tens of
// milliseconds after Qt holds it visible; a click sent before then lands on
// whatever was under the pointer, and the window manager, taking it for the
// operator turning elsewhere, then does not activate the new window either.
// A window counts as on the screen once Qt has had the server's expose of it.
bool OnTheScreen(const QWidget* top)
{
    const QWindow* native = top->windowHandle();
    return native && native->isExposed();
}

// How far the X server shows the window from where Qt holds it, which places
// are then told as the server shows them. A window manager takes a new window
// into a frame of its own and only then tells the program where the frame
// went: for a moment Qt holds the window at the frame's corner (0,0) while
// the server shows it in its place, and a click aimed by Qt's idea lands on
// the window beside it, which the manager then hands the keyboard.
QPoint ShownShift(const QWidget* top)
{
    const std::optional<QPoint> place = ServerPlace(top->windowHandle()->winId());
    return place ? *place - top->mapToGlobal(QPoint(0, 0)) : QPoint();
}

QJsonArray Widgets()
{
    QJsonArray widgets;
    const QWidget* modal = QApplication::activeModalWidget();
    const QWidget* popup = QApplication::activePopupWidget();
    const QWidget* focus = QApplication::focusWidget();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || !OnTheScreen(top))
            continue;
        const QPoint shift = ShownShift(top);
        QList<QWidget*> all{top};
        all += top->findChildren<QWidget*>();
        for (QWidget* widget : all) {
            // Windows parented to another window are listed as windows of their own.
            if (!widget->isVisible() || widget->window() != top)
                continue;
            const QRect global(widget->mapToGlobal(QPoint(0, 0)) + shift, widget->size());
            QJsonObject entry = Place(global);
            entry["c"] = Classes(widget);
            entry["n"] = widget->objectName();
            entry["t"] = TextOf(widget);
            entry["tip"] = widget->toolTip();
            entry["en"] = widget->isEnabled();
            entry["top"] = widget->isWindow();
            entry["win"] = QString::number(quintptr(top), 16);
            entry["id"] = QString::number(quintptr(widget), 16);
            if (widget == modal)
                entry["modal"] = true;
            if (widget == popup)
                entry["popup"] = true;
            if (widget == focus)
                entry["focus"] = true;
            if (widget->isWindow() && widget->isActiveWindow())
                entry["active"] = true;
            if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isCheckable())
                entry["chk"] = button->isChecked();
            QJsonArray items;
            if (auto* view = qobject_cast<QAbstractItemView*>(widget))
                AddViewItems(view, shift, &items);
            else if (auto* menu = qobject_cast<QMenu*>(widget))
                AddMenuItems(menu, shift, &items);
            else if (auto* bar = qobject_cast<QTabBar*>(widget))
                AddTabs(bar, shift, &items);
            if (!items.isEmpty())
                entry["items"] = items;
            widgets.append(entry);
        }
    }
    return widgets;
}

QJsonObject Grab(const QString& path)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap shot = screen ? screen->grabWindow(0) : QPixmap();
    return QJsonObject{{"ok", !shot.isNull() && shot.save(path, "PNG")}};
}

int Drags()
{
    int count = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        count += top->findChildren<QDrag*>().size();
    return count;
}

QJsonObject Heap()
{
    const struct mallinfo2 info = ::mallinfo2();
    return QJsonObject{{"inUse", static_cast<double>(info.uordblks + info.hblkhd)},
                       {"free", static_cast<double>(info.fordblks)},
                       {"arena", static_cast<double>(info.arena)},
                       {"mapped", static_cast<double>(info.hblkhd)}};
}

// Watches the pointer events as the program's windows get them. A request is
// answered between two events, so what it reports has been handled whole.
class PointerWatch : public QObject {
public:
    using QObject::QObject;
    QJsonObject Answer() const
    {
        return QJsonObject{{"x", m_at.x()}, {"y", m_at.y()}, {"buttons", m_buttons}, {"presses", m_presses}};
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // Once per event: at the window it arrives at, not again at each widget.
        if (watched->isWindowType() && (type == QEvent::MouseMove || type == QEvent::MouseButtonPress ||
                                        type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick)) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            m_at = mouse->globalPos();
            m_buttons = static_cast<int>(mouse->buttons());
            if (type == QEvent::MouseButtonPress)
                ++m_presses;
        }
        return false;
    }

private:
    QPoint m_at;
    int m_buttons = 0;
    int m_presses = 0;
};

PointerWatch* g_pointer = nullptr;

// The desktop's handler of local files, as the program reaches it.
class DesktopFiles : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QJsonArray opened;

public slots:
    void open(const QUrl& url) { opened.append(url.toLocalFile()); }
};

DesktopFiles* g_desktop = nullptr;

QJsonObject Answer(const QByteArray& request)
{
    const QString line = QString::fromUtf8(request).trimmed();
    const QString verb = line.section(' ', 0, 0);
    const QString argument = line.section(' ', 1);
    if (verb == "ping")
        return QJsonObject{{"pid", static_cast<qint64>(::getpid())}};
    if (verb == "widgets")
        return QJsonObject{{"widgets", Widgets()}};
    if (verb == "grab")
        return Grab(argument);
    if (verb == "walls")
        return QJsonObject{{"json", QString::fromStdString(velmora::sim::SimControl::wallsJson(argument.toStdString()))}};
    if (verb == "sessions")
        return QJsonObject{{"count", velmora::sim::SimControl::sessionCount(argument.toStdString())}};
    if (verb == "drags")
        return QJsonObject{{"count", Drags()}};
    if (verb == "heap")
        return Heap();
    if (verb == "trim") {
        ::malloc_trim(0);
        return Heap();
    }
    if (verb == "pointer")
        return g_pointer ? g_pointer->Answer() : QJsonObject{{"error", "no pointer watch"}};
    if (verb == "opened")
        return QJsonObject{{"files", g_desktop ? g_desktop->opened : QJsonArray()}};
    if (verb == "canvas") {
        const QWidgetList widgets = QApplication::allWidgets();
        return QJsonObject{{"windows", static_cast<int>(std::count_if(widgets.begin(), widgets.end(), [](const QWidget* w) {
                                return w->inherits("NXGUI::NxTVWallDisplayWindow");
                            }))}};
    }
    if (verb == "platform")
        return QJsonObject{
            {"json", QString::fromStdString(velmora::sim::SimControl::platformWallsJson(argument.toStdString()))}};
    return QJsonObject{{"error", "unknown request: " + line}};
}

void Listen()
{
    const QString name = QString::fromLocal8Bit(qgetenv("VELMORA_PROBE_INSPECTOR"));
    if (name.isEmpty())
        return;
    g_pointer = new PointerWatch(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_pointer);
    g_desktop = new DesktopFiles(QCoreApplication::instance());
    QDesktopServices::setUrlHandler("file", g_desktop, "open");
    auto* server = new QLocalServer(QCoreApplication::instance());
    QLocalServer::removeServer(name);
    if (!server->listen(name))
        return;
    // A program that restarts itself starts its successor after its event loop
    // ended, and the successor listens on the same name: the server goes with the
    // loop, so that closing it later cannot remove the successor's socket file.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, server, &QLocalServer::close);
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                while (socket->canReadLine()) {
                    // "#<tag> <request>": the answer carries the tag, so that a
                    // client that gave up waiting can tell a late answer apart.
                    QByteArray request = socket->readLine();
                    QString tag;
                    if (request.startsWith('#')) {
                        const int space = request.indexOf(' ');
                        tag = QString::fromUtf8(request.mid(1, space < 0 ? -1 : space - 1)).trimmed();
                        request = space < 0 ? QByteArray() : request.mid(space + 1);
                    }
                    QJsonObject reply = Answer(request);
                    if (!tag.isEmpty())
                        reply.insert("tag", tag);
                    const QByteArray answer = QJsonDocument(reply).toJson(QJsonDocument::Compact);
                    socket->write(answer + '\n');
                    socket->flush();
                }
            });
        }
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Listen)

#include "DayInspector.moc"
