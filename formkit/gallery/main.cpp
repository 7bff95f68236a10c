// formkit-gallery [--out DIR] [--skin NAME]... [--only NAME]
// Renders every registered control in each skin to DIR/<skin>/<control>.png,
// plus DIR/<skin>/all.png with every control on one sheet. A relative DIR is
// taken from the directory the gallery was started in; without --out the
// pictures go to gallery-out in the application directory.
#include "GalleryRegistry.h"

#include <formkit/base/CommonFun.h>
#include <formkit/base/NxFontSubstitutes.h>
#include <formkit/base/NxKitTime.h>
#include <formkit/base/NxSetting.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <memory>

// Under the address sanitizer: Qt 5.15's offscreen platform plug-in never frees
// its screen objects at exit. Only those allocations are excused.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n"
           "leak:QPlatformScreen::QPlatformScreen\n"
           "leak:QWindowSystemInterface::handleScreenAdded\n"
           "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n";
}

namespace {

// The program's own sheet is put together the same way from these folders.
QString SkinStyleSheet(const QString& skin)
{
    QByteArray all;
    for (const char* sub : {"NxGui/CSS", "Formkit/CSS"}) {
        const QString dir = QString("%1/Skin/%2/%3").arg(NXGUI::NxDir::GetCurrentPath(), skin, sub);
        const QStringList names = QDir(dir).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        all += NXGUI::NxFile::ReadAll(names, dir);
    }
    return QString::fromUtf8(all);
}

QColor PageColour(const QString& skin)
{
    return skin.contains("Dark") ? QColor("#1b1f25") : QColor("#eef1f5");
}

QImage Capture(const Gallery::Entry& entry, const QString& skin)
{
    auto host = std::make_unique<QWidget>();
    host->setObjectName("GalleryHost");
    host->setAutoFillBackground(true);
    QPalette pal = host->palette();
    pal.setColor(QPalette::Window, PageColour(skin));
    host->setPalette(pal);
    auto* layout = new QVBoxLayout(host.get());
    layout->setContentsMargins(12, 12, 12, 12);
    QWidget* widget = entry.make(host.get());
    if (!widget)
        return QImage();
    if (widget->isWindow()) {
        widget->show();
        QApplication::processEvents();
        QImage shot = widget->grab().toImage();
        widget->hide();
        return shot;
    }
    if (widget->parentWidget() == host.get() && layout->indexOf(widget) < 0)
        layout->addWidget(widget);
    host->adjustSize();
    host->show();
    QApplication::processEvents();
    return host->grab().toImage();
}

QImage Sheet(const QList<QPair<QString, QImage>>& shots, const QString& skin)
{
    const int labelH = 20;
    int width = 200, height = 0;
    for (const auto& shot : shots) {
        width = qMax(width, shot.second.width());
        height += labelH + shot.second.height() + 8;
    }
    QImage sheet(width + 16, height + 8, QImage::Format_ARGB32);
    sheet.fill(PageColour(skin).darker(110));
    QPainter p(&sheet);
    p.setPen(skin.contains("Dark") ? Qt::white : Qt::black);
    int y = 4;
    for (const auto& shot : shots) {
        p.drawText(QRect(8, y, width, labelH), Qt::AlignVCenter | Qt::AlignLeft, shot.first);
        y += labelH;
        p.drawImage(8, y, shot.second);
        y += shot.second.height() + 8;
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv)
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    NXGUI::InstallFontSubstitutes();
    // The calendars mark "today": a fixed day keeps the pictures comparable between runs.
    NXGUI::SetKitClock([] { return QDateTime(QDate(2024, 3, 14), QTime(10, 30)); });

    // The skin is found from the application directory, which becomes the
    // working directory below; the output folder is fixed before that.
    const QDir startDir = QDir::current();
    QString outDir = QCoreApplication::applicationDirPath() + "/gallery-out";
    QStringList skins;
    QString only;
    QStringList args = app.arguments().mid(1);
    while (!args.isEmpty()) {
        const QString opt = args.takeFirst();
        if (args.isEmpty()) {
            std::fprintf(stderr, "formkit-gallery: %s needs a value\n", qPrintable(opt));
            return 2;
        }
        if (opt == "--out")
            outDir = startDir.absoluteFilePath(args.takeFirst());
        else if (opt == "--skin")
            skins << args.takeFirst();
        else if (opt == "--only")
            only = args.takeFirst();
        else {
            std::fprintf(stderr, "usage: formkit-gallery [--out DIR] [--skin NAME]... [--only NAME]\n");
            return 2;
        }
    }
    if (skins.isEmpty())
        skins << "DustyBlue"
              << "Dark";

    // Skin pictures are found relative to the application directory.
    const QString appDir = QCoreApplication::applicationDirPath();
    QDir::setCurrent(appDir);
    NXGUI::NxDir::SetCurrentPath(appDir);
    QTemporaryDir settingsDir;
    NXGUI::NxSetting::setIniPath(settingsDir.filePath("SystemConfig.ini"));

    int written = 0;
    for (const QString& skin : skins) {
        NXGUI::SetSkinVersion(skin);
        NXGUI::NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", skin);
        app.setStyleSheet(SkinStyleSheet(skin));
        const QString dir = QDir(outDir).filePath(skin);
        if (!QDir().mkpath(dir)) {
            std::fprintf(stderr, "formkit-gallery: cannot create %s\n", qPrintable(dir));
            return 1;
        }
        QList<QPair<QString, QImage>> shots;
        for (const Gallery::Entry& entry : Gallery::Entries()) {
            if (!only.isEmpty() && entry.name != only)
                continue;
            const QImage shot = Capture(entry, skin);
            const QString file = QString("%1/%2.png").arg(dir, entry.name);
            if (shot.isNull() || !shot.save(file)) {
                std::fprintf(stderr, "formkit-gallery: cannot render %s\n", qPrintable(file));
                return 1;
            }
            shots.append({entry.name, shot});
            ++written;
        }
        if (!shots.isEmpty())
            Sheet(shots, skin).save(dir + "/all.png");
    }
    std::printf("formkit-gallery: %d pictures in %s\n", written, qPrintable(outDir));
    return written > 0 ? 0 : 1;
}
