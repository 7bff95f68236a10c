/*
 * Checks three kinds of button without showing a window: events are built by hand and sent
 * straight to the widget, then state, click count or pixels are read back. Solid colours stand for
 * pictures and icons, so a single pixel tells which one was chosen. PicButton loads its pictures
 * from files written to a temporary folder, NxPushButton is judged by the style option it fills
 * in, and WPushButton by its icon after enter and leave.
 */
#include "ModalDriver.h"

#include <formkit/inputs/NxPushButton.h>
#include <formkit/inputs/PicButton.h>
#include <formkit/inputs/WPushButton.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString writePicture(const QTemporaryDir& dir, const QString& name, QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    // Picture names carry no extension; the format is found from the data.
    const QString path = dir.filePath(name);
    // The format must be named: save() would otherwise take it from the file's suffix, and there
    // is none.
    image.save(path, "PNG");
    return path;
}

void mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button)
{
    // On a release Qt's buttons() no longer holds the button let go, hence NoButton there.
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

QRgb centre(QWidget* w)
{
    // grab() renders the widget even when it was never shown.
    return w->grab().toImage().pixel(w->width() / 2, w->height() / 2);
}

} // namespace

TEST(PicButton, PicturesPerStateAndClicks)
{
    QTemporaryDir dir;
    writePicture(dir, QStringLiteral("edit"), QSize(24, 20), Qt::red);
    writePicture(dir, QStringLiteral("edit_hover"), QSize(24, 20), Qt::green);
    PicButton button;
    button.setPicName(dir.filePath(QStringLiteral("edit")));
    // The button takes the picture's size, so (5, 5) below lies inside it and (50, 50) outside.
    EXPECT_EQ(button.size(), QSize(24, 20));
    QSignalSpy clicked(&button, &QPushButton::clicked);

    EXPECT_EQ(QColor(centre(&button)), QColor(Qt::red));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.pictureState(), 1);
    EXPECT_EQ(QColor(centre(&button)), QColor(Qt::green));

    // The right button does not press: the state stays at hover, 1.
    mouse(&button, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton);
    EXPECT_EQ(button.pictureState(), 1);
    mouse(&button, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    EXPECT_EQ(button.pictureState(), 2);
    // No "_pressed" picture: nothing of the button's own is painted.
    EXPECT_NE(QColor(centre(&button)), QColor(Qt::red));
    EXPECT_NE(QColor(centre(&button)), QColor(Qt::green));
    mouse(&button, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(button.pictureState(), 1);

    // Released outside: no click.
    mouse(&button, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    mouse(&button, QEvent::MouseButtonRelease, QPoint(50, 50), Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.pictureState(), 0);

    // The name is kept although no such picture was written.
    button.setPicName(dir.filePath(QStringLiteral("missing")));
    EXPECT_EQ(button.getPicName(), dir.filePath(QStringLiteral("missing")));
}

namespace {

// Opens up the protected initStyleOption(), to show what the button hands to the style for
// painting.
class ProbeButton : public NXGUI::NxPushButton {
public:
    using NXGUI::NxPushButton::NxPushButton;
    QStyleOptionButton option() const
    {
        QStyleOptionButton opt;
        initStyleOption(&opt);
        return opt;
    }
};

QColor iconColour(const QStyleOptionButton& option)
{
    const QList<QSize> sizes = option.icon.availableSizes();
    if (sizes.isEmpty())
        return QColor();
    // pixmap() with only a size asks for the Normal mode, so yellow or green here means the button
    // has put its disabled or active pixmap in the Normal place.
    return QColor(option.icon.pixmap(sizes.first()).toImage().pixel(2, 2));
}

} // namespace

TEST(NxPushButton, IconFollowsStateThroughModePixmaps)
{
    QPixmap normal(16, 16), disabled(16, 16), active(16, 16);
    normal.fill(Qt::blue);
    disabled.fill(Qt::yellow);
    active.fill(Qt::green);
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(disabled, QIcon::Disabled);
    icon.addPixmap(active, QIcon::Active);

    QWidget parent;
    auto* button = new ProbeButton(icon, QString(), &parent);
    EXPECT_EQ(iconColour(button->option()), QColor(Qt::blue));
    button->setEnabled(false);
    EXPECT_EQ(iconColour(button->option()), QColor(Qt::yellow));
    button->setEnabled(true);
    // Set by hand in place of a real pointer, since the button is never shown.
    button->setAttribute(Qt::WA_UnderMouse, true);
    EXPECT_EQ(iconColour(button->option()), QColor(Qt::green));

    // Without a parent the button's own icon is used as it is.
    ProbeButton orphan(icon, QString());
    orphan.setEnabled(false);
    // An equal cache key means the same icon, not a rebuilt one, although the button is disabled.
    EXPECT_EQ(orphan.option().icon.cacheKey(), icon.cacheKey());

    NXGUI::NxSubPushButton sub(QStringLiteral("Cancel"));
    // className() gives this name only if the subclass has its own Q_OBJECT; otherwise the base's
    // name would come back.
    EXPECT_STREQ(sub.metaObject()->className(), "NXGUI::NxSubPushButton");
    EXPECT_TRUE(sub.inherits("NXGUI::NxPushButton"));
}

TEST(WPushButton, HoverIconSwap)
{
    QPixmap a(8, 8), b(8, 8), c(8, 8);
    a.fill(Qt::red);
    b.fill(Qt::green);
    c.fill(Qt::blue);
    QIcon icons[3] = {QIcon(a), QIcon(b), QIcon(c)};
    NXGUI::WPushButton button;
    // With a count of 0, entering leaves the button without an icon, though the array holds three.
    button.SetIcon(icons, 0);
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.icon().isNull());
    button.SetIcon(icons, 3); // only the first two count
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.icon().pixmap(8, 8).toImage().pixel(4, 4), QColor(Qt::green).rgb());
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.icon().pixmap(8, 8).toImage().pixel(4, 4), QColor(Qt::red).rgb());
}
