// A stand-in module for the program's tests. Built once per module name; each copy
// records its load into the file named by VELMORA_PROBE_LOG. The recording copy also
// records the main window's bus events and, when VELMORA_PROBE_ACTIONS asks for it,
// drives the running program: logins through the device-manager service, a double
// click on a home-page pre-plan card, snapshots of the shown window and of the
// pre-plan add dialog, restart request, close.
// The copy named Panolink answers the TV-wall service's unInit and records the call.
#include <foundation/BusCall.h>
#include <foundation/ComInvoker.h>
#include <foundation/EventBus.h>
#include <foundation/HostEvents.h>
#include <foundation/ModuleExport.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <boost/shared_ptr.hpp>

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

void Record(const QString& line)
{
    const QByteArray path = qgetenv("VELMORA_PROBE_LOG");
    if (path.isEmpty())
        return;
    const QByteArray text = QByteArray::number(static_cast<qint64>(::getpid())) + ' ' + line.toUtf8() + '\n';
    // One append per line: lines of several processes never interleave.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    [[maybe_unused]] const ssize_t written = ::write(fd, text.constData(), static_cast<size_t>(text.size()));
    ::close(fd);
}

#if PROBE_RECORDER
QMap<QString, QString> Actions()
{
    QMap<QString, QString> actions;
    for (const QString& item : QString::fromUtf8(qgetenv("VELMORA_PROBE_ACTIONS")).split(',', Qt::SkipEmptyParts)) {
        const int eq = item.indexOf('=');
        actions.insert(eq < 0 ? item : item.left(eq), eq < 0 ? QString() : item.mid(eq + 1));
    }
    return actions;
}

QWidget* FindMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "CMainDlg")
            return widget;
    }
    return nullptr;
}

bool Snapshot(QWidget* window, const QString& path)
{
    QPixmap pixmap;
    if (QScreen* screen = window->screen())
        pixmap = screen->grabWindow(window->winId());
    if (pixmap.isNull())
        pixmap = window->grab();
    return !pixmap.isNull() && pixmap.save(path, "PNG");
}

// The home-page pre-plan card of that plan name (its name label's tool tip).
QWidget* FindPlanCard(QWidget* window, const QString& name)
{
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (qstrcmp(widget->metaObject()->className(), "MainPrePlanItem") != 0)
            continue;
        auto* label = widget->findChild<QLabel*>("nameLabel");
        if (label && label->toolTip() == name)
            return widget;
    }
    return nullptr;
}

// Where a widget lies in a capture of `top`.
QString Place(QWidget* widget, QWidget* top)
{
    const QRect r(widget->mapTo(top, QPoint(0, 0)), widget->size());
    return QString("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Drives the program once its main window is shown.
class Driver : public QObject {
public:
    Driver(const QMap<QString, QString>& actions, SvrBusContext* context) : m_actions(actions), m_context(context)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });
        m_timer.start();
    }

private:
    void Tick()
    {
        QWidget* window = FindMainWindow();
        if (!window || !window->isVisible())
            return;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (m_shownAt == 0) {
            m_shownAt = now;
            Record(QString("shown maximized=%1").arg(window->isMaximized() ? 1 : 0));
        }
        const qint64 since = now - m_shownAt;
        // "login=name:ip:port:user:password:kind;...": logged in through the bus, in order.
        if (m_actions.contains("login") && !m_loginDone) {
            m_loginDone = true;
            for (const QString& device : m_actions.value("login").split(';', Qt::SkipEmptyParts)) {
                const QStringList f = device.split(':');
                if (f.size() != 6)
                    continue;
                const QByteArray name = f[0].toUtf8(), ip = f[1].toUtf8(), user = f[3].toUtf8(),
                                 password = f[4].toUtf8();
                const long id = Foundation::CallBusMethod<long>(
                    m_context, "Nodolink", "LoginDevice", 0L, static_cast<const char*>(name.constData()),
                    static_cast<const char*>(ip.constData()), static_cast<unsigned short>(f[2].toUShort()),
                    static_cast<const char*>(user.constData()), static_cast<const char*>(password.constData()),
                    f[5].toInt());
                Record(QString("login %1 %2").arg(f[1]).arg(id > 0 ? "ok" : "failed"));
            }
        }
        // "run-plan=<name>": a double click on that home-page pre-plan card.
        if (m_actions.contains("run-plan") && !m_runDone) {
            m_runDone = true;
            m_runAt = now;
            QWidget* card = FindPlanCard(window, m_actions.value("run-plan"));
            if (card) {
                const QPoint at(20, 20);
                QMouseEvent click(QEvent::MouseButtonDblClick, at, card->mapToGlobal(at), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(card, &click);
            }
            Record(QString("run-plan %1 selected=%2")
                       .arg(card ? "ok" : "missing")
                       .arg(card && card->property("selected").toBool() ? 1 : 0));
        }
        // The run ends on the pool, later the more loaded the machine is: its busy sign
        // goes and its success box shows and closes itself. Nothing below starts before
        // that, so the box never comes over the add dialog or after the program closed.
        if (m_runDone && !m_runEnded) {
            auto* busy = window->findChild<QWidget*>("busyPlanRun");
            const bool running = (busy && busy->isVisible()) || QApplication::activeModalWidget();
            if (running && now - m_runAt < 60000)
                return;
            m_runEnded = true;
            Record(QString("run-plan %1").arg(running ? "still running" : "ended"));
        }
        // "click=<object name>": a click on that button of the window.
        if (m_actions.contains("click") && !m_clickDone) {
            m_clickDone = true;
            auto* button = window->findChild<QAbstractButton*>(m_actions.value("click"));
            if (button)
                button->click();
            Record(QString("click %1").arg(button ? "ok" : "missing"));
        }
        // Give the window time to be painted before it is captured.
        if (m_actions.contains("snapshot") && !m_snapshotDone && since >= 500 && (!m_runDone || m_runEnded)) {
            m_snapshotDone = true;
            Record(QString("snapshot %1").arg(Snapshot(window, m_actions.value("snapshot")) ? "ok" : "failed"));
            // Where each button of the window lies in the capture, so the test can judge it.
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
                if (!button->isVisible())
                    continue;
                const QRect r(button->mapTo(window, QPoint(0, 0)), button->size());
                Record(QString("button %1 %2 %3 %4 %5 %6")
                           .arg(button->metaObject()->className(), button->objectName())
                           .arg(r.x())
                           .arg(r.y())
                           .arg(r.width())
                           .arg(r.height()));
            }
            for (QWidget* widget : window->findChildren<QWidget*>()) {
                if (widget->isVisible() && qstrcmp(widget->metaObject()->className(), "MainPrePlanItem") == 0)
                    Record(QString("card %1 selected=%2").arg(Place(widget, window))
                               .arg(widget->property("selected").toBool() ? 1 : 0));
            }
        }
        if (m_actions.contains("snapshot") && !m_snapshotDone)
            return;
        // "snapshot-add=<file>": the pre-plan add dialog, opened from its tile, captured with
        // where its lists lie, then cancelled. The dialog runs its own loop, in which the
        // next ticks come.
        if (m_actions.contains("snapshot-add") && !m_addDone) {
            if (!m_addOpened) {
                m_addOpened = true;
                auto* tile = window->findChild<QAbstractButton*>("addPrePlanBtn");
                Record(QString("add-tile %1").arg(tile ? "ok" : "missing"));
                if (!tile) {
                    m_addDone = true;
                } else {
                    QPointer<QAbstractButton> guard(tile);
                    QTimer::singleShot(0, tile, [guard] {
                        if (guard)
                            guard->click();
                    });
                }
                return;
            }
            // The first modal window after the click is the add dialog; a box it opens
            // over itself is not taken for it.
            if (!m_addDialog)
                m_addDialog = QApplication::activeModalWidget();
            QWidget* dialog = m_addDialog;
            if (!dialog || !dialog->isVisible())
                return;
            if (m_addShownAt == 0)
                m_addShownAt = now;
            if (now - m_addShownAt < 300)
                return;
            // The first choice of each list checked, as by a click, so its chip shows. A
            // tree's row reads its device's walls off the GUI thread when opened: each
            // row is opened once, and the look goes on until the rows have come (20 s at most).
            if (!m_addChecked) {
                bool all = true;
                for (QAbstractItemView* list : dialog->findChildren<QAbstractItemView*>()) {
                    QAbstractItemModel* model = list->model();
                    QModelIndex first = model ? model->index(0, 0) : QModelIndex();
                    auto* tree = qobject_cast<QTreeView*>(list);
                    while (first.isValid() && model->hasChildren(first)) {
                        const QPersistentModelIndex key(first);
                        if (tree && !m_addOpenedRows.contains(key)) {
                            m_addOpenedRows.append(key);
                            tree->expand(first);
                        }
                        if (model->rowCount(first) == 0)
                            break;
                        first = model->index(0, 0, first);
                    }
                    // A row still reading its device is no choice yet.
                    if (first.isValid() && !model->hasChildren(first) &&
                        (model->flags(first) & Qt::ItemIsUserCheckable))
                        model->setData(first, Qt::Checked, Qt::CheckStateRole);
                    else if (first.isValid())
                        all = false;
                }
                if (all || now - m_addShownAt > 20000) {
                    m_addChecked = true;
                    m_addCheckedAt = now;
                }
                return;
            }
            if (now - m_addCheckedAt < 300)
                return;
            m_addDone = true;
            QPixmap pixmap = dialog->grab();
            Record(QString("snapshot-add %1").arg(pixmap.save(m_actions.value("snapshot-add"), "PNG") ? "ok" : "failed"));
            for (QAbstractItemView* list : dialog->findChildren<QAbstractItemView*>()) {
                if (list->isVisible())
                    Record(QString("list %1 %2 rows=%3")
                               .arg(list->parentWidget()->objectName(), Place(list, dialog))
                               .arg(list->model() ? list->model()->rowCount() : -1));
            }
            for (QWidget* widget : dialog->findChildren<QWidget*>()) {
                if (widget->isVisible() && qstrcmp(widget->metaObject()->className(), "CMainPrePlanButton") == 0)
                    Record(QString("chip %1").arg(Place(widget, dialog)));
            }
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            return;
        }
        if (m_actions.contains("snapshot-add") && QApplication::activeModalWidget())
            return; // closing waits until the dialog has gone
        // Log out and in again with the given password (synchronous: the login is unattended).
        if (m_actions.contains("logout") && !m_logoutDone) {
            m_logoutDone = true;
            qputenv("VELMORA_LOGIN_PASSWORD", m_actions.value("logout").toUtf8());
            auto* exit = window->findChild<QAction*>("ExitAction");
            Record(exit ? "logout" : "logout unavailable");
            if (exit)
                exit->trigger();
            Record(QString("relogin visible=%1").arg(window->isVisible() ? 1 : 0));
            if (!window->isVisible()) {
                m_timer.stop();
                return;
            }
        }
        bool close = m_actions.contains("close-after") && since >= m_actions.value("close-after").toLongLong();
        if (m_actions.contains("close-on-file") && QFile::exists(m_actions.value("close-on-file")))
            close = true;
        if (!close)
            return;
        m_timer.stop();
        const QString marker = m_actions.value("restart-once");
        if (!marker.isEmpty() && !QFile::exists(marker)) {
            QFile file(marker);
            file.open(QIODevice::WriteOnly);
            window->setProperty("restartRequested", true);
            Record("restart-requested");
        }
        Record("closing");
        window->close();
    }

    QMap<QString, QString> m_actions;
    SvrBusContext* m_context;
    QTimer m_timer;
    qint64 m_shownAt = 0;
    qint64 m_addShownAt = 0;
    bool m_snapshotDone = false;
    bool m_logoutDone = false;
    bool m_loginDone = false;
    bool m_runDone = false;
    qint64 m_runAt = 0;
    bool m_runEnded = false;
    bool m_clickDone = false;
    bool m_addOpened = false;
    bool m_addChecked = false;
    qint64 m_addCheckedAt = 0;
    QList<QPersistentModelIndex> m_addOpenedRows;
    bool m_addDone = false;
    QPointer<QWidget> m_addDialog;
};

int PageIndexOf(QGridLayout* layout)
{
    QWidget* page = layout ? layout->parentWidget() : nullptr;
    auto* stack = page ? qobject_cast<QStackedWidget*>(page->parentWidget()) : nullptr;
    return stack ? stack->indexOf(page) : -1;
}
#endif

// Stands in for the TV-wall service's shut-down.
class TvWallProbe {
public:
    bool unInit()
    {
        Record("unInit");
        return true;
    }
};

void CreateProbe(SvrBusContext* context, const char*)
{
    Record("load " PROBE_NAME);
    if (std::strcmp(PROBE_NAME, "Panolink") == 0) {
        boost::shared_ptr<TvWallProbe> tvWall(new TvWallProbe);
        context->RegisterMethod("Panolink", "unInit", Foundation::MakeInvoker(tvWall.get(), &TvWallProbe::unInit));
        context->RegisterObject("Panolink", boost::any(tvWall));
    }
#if PROBE_RECORDER
    CEventBus* bus = context->pEventBus;
    bus->Subscribe<Panoview::SubModuleEvent>([](const Panoview::SubModuleEvent& event) {
        Record(QString("event SubModuleEvent %1 %2 page=%3")
                   .arg(QString::fromStdString(event.strModuleName), QString::fromStdString(event.strAction))
                   .arg(PageIndexOf(event.pLayout)));
        if (event.pLayout) {
            auto* label = new QLabel(QString::fromStdString(event.strModuleName));
            label->setObjectName(QString::fromStdString(event.strModuleName));
            label->setAlignment(Qt::AlignCenter);
            event.pLayout->addWidget(label, 0, 0, 1, 1);
        }
    });
    bus->Subscribe<Panoview::CaptionClickEvent>(
        [](const Panoview::CaptionClickEvent&) { Record("event CaptionClickEvent"); });
    bus->Subscribe<Panoview::AppExitEvent>(
        [](const Panoview::AppExitEvent& value) { Record(QString("event AppExitEvent %1").arg(value ? 1 : 0)); });
    const QMap<QString, QString> actions = Actions();
    if (!actions.isEmpty())
        new Driver(actions, context); // lives until the process ends
#else
    (void)context;
#endif
}

VELMORA_REGISTER_IMPL_OBJECT(CreateProbe);

} // namespace

VELMORA_MODULE_ENTRY_POINTS(PROBE_NAME)
