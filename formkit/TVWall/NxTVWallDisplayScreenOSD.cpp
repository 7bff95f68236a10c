// The captions of a screen: up to eight on-screen texts, each a styled label in
// a movable host floating above the windows, and the base picture's setter.
#include <formkit/TVWall/NxTVWallDisplayScreen.h>

#include <formkit/TVWall/MovableSub.h>
#include <formkit/TVWall/OsdCaptionLabel.h>
#include <formkit/TVWall/OsdPointerWatch.h>
#include <formkit/TVWall/QOSDShowLabel.h>
#include <formkit/base/NxTextSizes.h>
#include <foundation/Log.h>

#include <QBitmap>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace NXGUI {

namespace {
QString LedButtonSheet(const char* name)
{
    const QString base = QString("./Skin/DustyBlue/TvWall/TvWallWidget/LED_%1_").arg(QLatin1String(name));
    return QString("QPushButton{border-image:url(%1normal.png);} QPushButton:hover{border-image:url(%1hover.png);} "
                   "QPushButton:pressed{border-image:url(%1select.png);}")
        .arg(base);
}

QPushButton* MakeLedButton(const char* name, const char* objectName)
{
    auto* button = new QPushButton();
    button->setFixedSize(15, 15);
    if (objectName)
        button->setObjectName(objectName);
    button->hide();
    button->setStyleSheet(LedButtonSheet(name));
    return button;
}

// Background alpha as the decoder means it: on the special decoder 128 is
// opaque (and more stays opaque); elsewhere 0 means opaque and anything else clear.
int BackgroundAlpha(const StructOSDInfo& item)
{
    const int alpha = item.stuBackColor.nAlpha;
    if (item.bSpecialDecoder)
        return std::min(255, std::max(0, alpha * 255 / 128));
    return alpha == 0 ? 255 : 0;
}

// Below this a background counts as clear: a native window cannot blend with the
// video beneath it on an X server without a compositor, so the caption shows
// either the video around its letters or its background whole.
constexpr int kClearBelowAlpha = 128;

// Where a label paints its letters (and any button it shows), in its own
// coordinates; its clear background is left out.
QRegion LettersOf(QLabel* label)
{
    if (label->size().isEmpty())
        return QRegion();
    // Buttons just shown take their places first.
    if (label->layout())
        label->layout()->activate();
    QImage image(label->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return QRegion(QBitmap::fromImage(image.createAlphaMask(Qt::ThresholdAlphaDither)));
}
} // namespace

void NxTVWallDisplayScreen::BuildOSDSlot(int k)
{
    OsdSlot& slot = m_osdSlots[k];
    slot.label = new OsdCaptionLabel();
    slot.label->installEventFilter(this);
    slot.host = new MovableSub(slot.label, nullptr);
    slot.host->setAttribute(Qt::WA_DeleteOnClose);
    // The decoder draws a window's video into a native window of its own; a
    // caption stacks above it only as a native window too.
    slot.host->setAttribute(Qt::WA_DontCreateNativeAncestors);
    slot.host->setAttribute(Qt::WA_NativeWindow);
    connect(slot.host, &MovableSub::sgMouseReleased, this, &NxTVWallDisplayScreen::OnOSDMouseReleased);
    connect(slot.host, &MovableSub::sgGeometryChanged, this, &NxTVWallDisplayScreen::ScheduleOSDMasks);
    // A closed host deletes itself; the slot is rebuilt, the screen keeps its eight.
    // The area cuts a removed sub-window's connections to itself, so another
    // object hears the end.
    connect(slot.host, &QObject::destroyed, m_pOsdHostWatch, [this](QObject* host) { OnOSDHostDestroyed(host); });
    addSubWindow(slot.host, Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    slot.host->hide();
}

void NxTVWallDisplayScreen::EnsureOSDSlots()
{
    // Made with the first caption: a wall of 64 screens would otherwise make,
    // polish and lay out 512 hidden sub-windows that mostly never show.
    if (m_bOsdSlotsBuilt)
        return;
    m_bOsdSlotsBuilt = true;
    for (int k = 0; k < kOsdSlots; ++k) {
        if (!m_osdSlots[k].host)
            BuildOSDSlot(k);
    }
}

void NxTVWallDisplayScreen::EnsureOSDButtons(OsdSlot& slot)
{
    // Built on the first hover: a wall of 64 screens would otherwise make and
    // polish 1,024 buttons with style sheets of their own that mostly never show.
    if (slot.edit)
        return;
    slot.edit = MakeLedButton("edit", "btnEdit");
    slot.close = MakeLedButton("close", nullptr);
    connect(slot.edit, &QPushButton::clicked, this, &NxTVWallDisplayScreen::OnOSDEditButtonClicked);
    connect(slot.close, &QPushButton::clicked, this, &NxTVWallDisplayScreen::OnOSDCloseButtonClicked);
    auto* column = new QVBoxLayout(slot.label);
    auto* row = new QHBoxLayout();
    row->addStretch();
    row->addWidget(slot.edit);
    row->addWidget(slot.close);
    column->addLayout(row);
    column->addStretch();
}

void NxTVWallDisplayScreen::OnOSDHostDestroyed(QObject* host)
{

    if (m_bClosing)
        return;
    for (int k = 0; k < kOsdSlots; ++k) {
        if (m_osdSlots[k].host != host)
            continue;
        m_osdSlots[k] = OsdSlot();
        UpdateOSDPointerWatch();
        // Rebuilt once the area has let go of the old host.
        QMetaObject::invokeMethod(
            this,
            [this, k] {
                if (m_osdSlots[k].host)
                    return;
                BuildOSDSlot(k);
                if (k < int(m_vsStaticOSDInfo.size()))
                    ShowOSDItem(k);
            },
            Qt::QueuedConnection);
    }
}

void NxTVWallDisplayScreen::SetOSDInfo(std::vector<StructOSDInfo>& items)
{
    Foundation::Log(Foundation::LogLevel::Info, "[Debug OSD] [NxTVWallDisplayScreen::SetOSDInfo] Enter.");
    m_vsOSDInfo.clear();
    m_vsStaticOSDInfo.clear();
    for (OsdSlot& slot : m_osdSlots) {
        if (slot.host)
            slot.host->hide();
        // A hidden caption gets no leave: the pointer shows it again.
        SetOSDHovered(slot, false);
    }
    // Eight places: items beyond them are not shown.
    const size_t count = std::min(items.size(), size_t(kOsdSlots));
    m_vsStaticOSDInfo.assign(items.begin(), items.begin() + long(count));
    if (!m_vsStaticOSDInfo.empty())
        ShowStaticOSDInfo();
    viewport()->update();
    Foundation::Log(Foundation::LogLevel::Info, "[Debug OSD] [NxTVWallDisplayScreen::SetOSDInfo] Leave.");
}

void NxTVWallDisplayScreen::SetOSDVisible(const std::vector<int>&, bool visible)
{
    Foundation::Log(Foundation::LogLevel::Info, "[Debug OSD] [NxTVWallDisplayScreen::SetOSDVisible] Enter.");
    Foundation::Log(Foundation::LogLevel::Info,
                    "[Debug OSD] [NxTVWallDisplayScreen::SetOSDVisible] m_vsStaticOSDInfo.size(): %zu.",
                    m_vsStaticOSDInfo.size());
    m_bOSDVisible = visible;
    for (size_t k = 0; k < m_vsStaticOSDInfo.size(); ++k) {
        if (MovableSub* host = m_osdSlots[k].host)
            host->setVisible(visible);
    }
    Foundation::Log(Foundation::LogLevel::Info, "[Debug OSD] [NxTVWallDisplayScreen::SetOSDVisible] Leave.");
}

void NxTVWallDisplayScreen::ShowStaticOSDInfo()
{
    if (m_vsStaticOSDInfo.empty())
        return;
    EnsureOSDSlots();
    Foundation::Log(Foundation::LogLevel::Info, "[Debug OSD] [NxTVWallDisplayScreen::ShowStaticOSDInfo] Enter.");
    Foundation::Log(Foundation::LogLevel::Info,
                    "[Debug OSD] [NxTVWallDisplayScreen::ShowStaticOSDInfo] m_vsStaticOSDInfo.size(): %zu.",
                    m_vsStaticOSDInfo.size());
    for (size_t k = 0; k < m_vsStaticOSDInfo.size(); ++k)
        ShowOSDItem(int(k));
    Foundation::Log(Foundation::LogLevel::Info, "[Debug OSD] [NxTVWallDisplayScreen::ShowStaticOSDInfo] Leave.");
}

void NxTVWallDisplayScreen::ShowOSDItem(int k)
{
    const StructOSDInfo& item = m_vsStaticOSDInfo[size_t(k)];
    OsdSlot& slot = m_osdSlots[k];
    if (!slot.host)
        return;
    QRect place = OsdRegionToPixels(item.stuRegion, AreaSize());

    const QString text = QString::fromLocal8Bit(item.strText.c_str());
    const int lines = 1 + text.count(QLatin1Char('\n'));
    const int lineHeight = place.height() / lines;
    // The device's size scaled down with the wall, but never below what can be read.
    const int fontPixels = std::max(kSmallestReadablePixels,
                                    (place.width() <= lineHeight ? place.width() : lineHeight) * item.nFontSize / 100);
    const QString sizePart = QString("font-size: %1px").arg(fontPixels);

    if (item.strFontName == "simHei") {
        QFont bold;
        bold.setBold(true);
        slot.label->setFont(bold);
    } else if (item.strFontName == "simKai") {
        slot.label->setObjectName("KaiStyle");
    } else {
        slot.label->setObjectName("SongStyle");
    }

    const QString colourPart = QString("color: rgb(%1, %2, %3)")
                                   .arg(item.stuFontColor.nRed)
                                   .arg(item.stuFontColor.nGreen)
                                   .arg(item.stuFontColor.nBlue);
    const int backAlpha = BackgroundAlpha(item);
    const QString backPart = QString("background-color: rgba(%1, %2, %3, %4)")
                                 .arg(item.stuBackColor.nRed)
                                 .arg(item.stuBackColor.nGreen)
                                 .arg(item.stuBackColor.nBlue)
                                 .arg(backAlpha);
    slot.clear = backAlpha < kClearBelowAlpha;
    // Clear, the letters lie on the video: ringed, they read over any picture.
    slot.label->SetOutline(slot.clear ? OsdCaptionLabel::OutlineFor(QColor(item.stuFontColor.nRed,
                                                                           item.stuFontColor.nGreen,
                                                                           item.stuFontColor.nBlue))
                                      : QColor());
    slot.back = QColor(item.stuBackColor.nRed, item.stuBackColor.nGreen, item.stuBackColor.nBlue);
    // Letters over the video are drawn whole pixels only: the caption's shape is
    // exactly its letters, with no edge blended with what lies under the window.
    QFont letters = slot.label->font();
    letters.setStyleStrategy(slot.clear ? QFont::NoAntialias : QFont::PreferDefault);
    slot.label->setFont(letters);
    ApplyOSDBackdrop(slot);
    switch (item.nAlign) {
    case 0:
        slot.label->setAlignment(Qt::AlignLeft);
        break;
    case 1:
        slot.label->setAlignment(Qt::AlignCenter);
        break;
    case 2:
        slot.label->setAlignment(Qt::AlignRight);
        break;
    default:
        break;
    }
    slot.label->setText(text);
    slot.label->setStyleSheet("QLabel {" + sizePart + ";" + colourPart + ";" + backPart + "}");
    // The caption keeps its place; it grows (within the screen) where its text
    // needs more room than the scaled-down region gives.
    slot.label->ensurePolished();
    const QSize needed = slot.label->sizeHint();
    place.setWidth(std::max(place.width(), needed.width()));
    place.setHeight(std::max(place.height(), needed.height()));
    slot.host->setGeometry(place.intersected(QRect(QPoint(0, 0), AreaSize())));
    if (item.bEnable) {
        slot.host->show();
        slot.host->raise();
    }
    ScheduleOSDMasks();
}

void NxTVWallDisplayScreen::ScheduleOSDMasks()
{
    if (!m_bOsdSlotsBuilt || m_bOsdMasksPending)
        return;
    m_bOsdMasksPending = true;
    QMetaObject::invokeMethod(this, &NxTVWallDisplayScreen::UpdateOSDMasks, Qt::QueuedConnection);
}

void NxTVWallDisplayScreen::UpdateOSDMasks()
{
    m_bOsdMasksPending = false;
    // A shown title bar covers what lies under it: a caption's letters beside
    // the window's title would read as one text with it.
    QRegion bars;
    for (NxTVWallDisplayWindow* window : m_lstWindows) {
        if (window->isVisible())
            bars += window->TitleBarRect().translated(window->pos());
    }
    for (OsdSlot& slot : m_osdSlots) {
        // A caption that does not show is shaped once it shows (its label's
        // show event schedules this again). Rendering its letters now would
        // lay out the hidden window around it as if shown: behind the login
        // dialog that gives the main window its own window under the dialog.
        if (!slot.host || !slot.host->isVisible())
            continue;
        const QRegion whole(slot.host->rect());
        // A clear caption is never filled: hovered, it adds its buttons to its letters.
        const QRegion own =
            slot.clear ? LettersOf(slot.label).translated(slot.label->mapTo(slot.host, QPoint(0, 0))) : whole;
        const QRegion shown = own - bars.translated(-slot.host->pos());
        if (shown == whole) {
            if (!slot.host->mask().isEmpty())
                slot.host->clearMask();
            continue;
        }
        // An empty mask would mean no mask: a caption wholly under a title
        // bar keeps one pixel outside itself, so nothing of it shows.
        const QRegion masked = shown.isEmpty() ? QRegion(-1, -1, 1, 1) : shown;
        if (masked != slot.host->mask())
            slot.host->setMask(masked);
    }
}

void NxTVWallDisplayScreen::ApplyOSDBackdrop(OsdSlot& slot)
{
    // Under the label, so no pixel of the caption is left from whatever was
    // drawn at its place before (another page, a notice). A clear caption paints
    // nothing beyond its letters and buttons: the window shares its pixels with
    // the page beneath, which shows what the caption painted there.
    if (slot.host)
        slot.host->SetBackdrop(slot.clear ? QColor() : slot.back);
}

void NxTVWallDisplayScreen::SetWindowBackgroudColor(const QColor& colour, bool labelEventMode)
{
    m_clrWindowBackground = colour;
    m_bLabelEventMode = labelEventMode;
    if (!labelEventMode) {
        for (QOSDShowLabel* label : m_osdLabels)
            label->hide();
        for (OsdSlot& slot : m_osdSlots) {
            if (slot.host)
                slot.host->hide();
        }
    }
    viewport()->update();
}

void NxTVWallDisplayScreen::SetBaseMapShow(std::string path, bool show)
{
    m_bBaseMapShow = show;
    if (path.find(".yuv") != std::string::npos) {
        const size_t dot = path.rfind('.');
        path = path.substr(0, dot) + ".jpg";
    }
    m_strBaseMapPath = path;
}

bool NxTVWallDisplayScreen::OSDLabelEventFilter(QObject* watched, QEvent* event)
{
    const bool enter = event->type() == QEvent::Enter;
    if (!enter && event->type() != QEvent::Leave)
        return false;
    for (OsdSlot& slot : m_osdSlots) {
        if (slot.label && slot.label == watched) {
            // Leaving a clear caption's letters may only be for the video
            // between them, still in the caption.
            SetOSDHovered(slot, enter || PointerOver(slot, QCursor::pos()));
            return true;
        }
    }
    return false;
}

void NxTVWallDisplayScreen::SetOSDHovered(OsdSlot& slot, bool hovered)
{
    if (hovered)
        EnsureOSDButtons(slot);
    if (slot.edit) {
        slot.edit->setVisible(hovered);
        slot.close->setVisible(hovered);
    }
    if (slot.hovered == hovered)
        return;
    slot.hovered = hovered;
    if (slot.clear)
        ScheduleOSDMasks();
    UpdateOSDPointerWatch();
}

void NxTVWallDisplayScreen::UpdateOSDPointerWatch()
{
    // The pointer is followed wherever it goes until it leaves every caption.
    bool anyHovered = false;
    for (const OsdSlot& each : m_osdSlots)
        anyHovered = anyHovered || each.hovered;
    if (m_pOsdPointerWatch)
        m_pOsdPointerWatch->SetWatching(anyHovered);
}

bool NxTVWallDisplayScreen::PointerOver(const OsdSlot& slot, const QPoint& global) const
{
    return slot.host && slot.host->isVisible() &&
           QRect(slot.host->mapToGlobal(QPoint(0, 0)), slot.host->size()).contains(global);
}

void NxTVWallDisplayScreen::TrackOSDPointer(const QPoint& global)
{
    // A clear caption's shape is its letters, so the pointer between them is
    // over what lies beneath: the caption's whole rectangle shows its buttons,
    // as the letters do, and leaving it hides them.
    if (!m_bOsdSlotsBuilt)
        return;
    for (OsdSlot& slot : m_osdSlots)
        SetOSDHovered(slot, PointerOver(slot, global));
}

int NxTVWallDisplayScreen::SlotOfSender(QPushButton* OsdSlot::*button) const
{
    for (int k = 0; k < kOsdSlots; ++k) {
        if (m_osdSlots[k].*button && m_osdSlots[k].*button == sender())
            return k;
    }
    return -1;
}

void NxTVWallDisplayScreen::OnOSDEditButtonClicked()
{
    const int k = SlotOfSender(&OsdSlot::edit);
    if (k >= 0)
        emit SignalOSDEvent(k, 1);
}

void NxTVWallDisplayScreen::OnOSDCloseButtonClicked()
{
    const int k = SlotOfSender(&OsdSlot::close);
    if (k >= 0)
        emit SignalOSDEvent(k, 0);
}

void NxTVWallDisplayScreen::OnOSDMouseReleased(bool move)
{
    Foundation::Log(Foundation::LogLevel::Info, "[Debug OSD] [NxTVWallDisplayScreen::OnOSDMouseReleased] Enter.");
    int osdId = -1;
    for (int k = 0; k < kOsdSlots; ++k) {
        if (m_osdSlots[k].host && m_osdSlots[k].host == sender())
            osdId = k;
    }
    if (osdId == -1) {
        Foundation::Log(Foundation::LogLevel::Info,
                        "[Debug OSD] [NxTVWallDisplayScreen::OnOSDMouseReleased] osdId == -1.");
        return;
    }
    QRect units;
    // A screen without area has no units to report.
    if (!PixelsToOsdUnits(m_osdSlots[osdId].host->geometry(), AreaSize(), &units))
        return;
    emit SignalOSDGeoChanged(osdId, units, move);
    Foundation::Log(Foundation::LogLevel::Info, "[Debug OSD] [NxTVWallDisplayScreen::OnOSDMouseReleased] Leave.");
}

} // namespace NXGUI
