/*
 * Lays out and paints the strip across the top of a wall window, chooses by width which buttons
 * show, and sizes the pop-up column that holds their twins. Buttons enter the layout and a vector
 * in the order they are added. OnGeometryChanged hides them from the front of that vector, so the
 * owner adds the close button last and then calls it to fit the strip. It runs again through the
 * window's resize signal, while a click on the More button is forwarded for the window to open the
 * pop-up.
 */
#include <formkit/TVWall/NxTVWallDisplayTitleItem.h>

#include <formkit/dialogs/NxWindowTitleLabel.h>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace NXGUI {

namespace {
const int kButtonSlot = 26;
const int kBorder = 6;

// Other widget types keep their visibility but still count as a button when the slots are worked
// out.
void SetToolButtonVisible(QWidget* widget, bool visible)
{
    if (qobject_cast<QToolButton*>(widget))
        widget->setVisible(visible);
}

QColor WithAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}
} // namespace

NxTVWallDisplayTitleItem::NxTVWallDisplayTitleItem(QWidget* parent) : QWidget(parent)
{
    m_pTitleLabel = new NxWindowTitleLabel(this);
    m_pLayout = new QHBoxLayout(this);
    m_pMoreBtn = new QPushButton(this);
    m_pMoreBtn->setObjectName("pTitleBtn");
    m_pMoreBtn->setToolTip(tr("Show More"));
    m_pMoreBtn->setFixedSize(16, 16);
    m_pMoreBtn->hide();
    // Without tracking, moves arrive only while a button is held, and the hover cursors would not
    // change.
    setMouseTracking(true);
    m_pTitleLabel->setMouseTracking(true);
    m_pTitleLabel->setObjectName("pTitleLabel");
    m_pTitleLabel->setStyleSheet("color:#FFFFFF;");
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The stretch gives the title the spare width, which pushes the buttons to the right edge.
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(0);
    m_pTitleLabel->setSizePolicy(policy);
    m_pLayout->addWidget(m_pTitleLabel);
    m_pLayout->addWidget(m_pMoreBtn);
    connect(m_pMoreBtn, &QPushButton::clicked, this, &NxTVWallDisplayTitleItem::SignTitleBtnClicked);
    // No button exists yet, so this only places the bar; the title and More button stay as set
    // above.
    OnGeometryChanged();
}

void NxTVWallDisplayTitleItem::SetTitle(const QString& title)
{
    m_pTitleLabel->SetTitleText(title);
}

QString NxTVWallDisplayTitleItem::GetTitle() const
{
    return m_pTitleLabel->TitleText();
}

// Adding does not refit the bar: call OnGeometryChanged after the last button.
void NxTVWallDisplayTitleItem::AddButton(QWidget* button)
{
    m_pLayout->addWidget(button);
    m_vecButtons.push_back(button);
}

// Widgets in a nested layout are not in m_vecButtons, so a narrow window does not hide them.
void NxTVWallDisplayTitleItem::AddLayout(QLayout* layout)
{
    m_pLayout->addLayout(layout);
}

void NxTVWallDisplayTitleItem::SetContentsMargins(int left, int top, int right, int bottom)
{
    m_pLayout->setContentsMargins(left, top, right, bottom);
}

void NxTVWallDisplayTitleItem::SetSpacing(int spacing)
{
    m_pLayout->setSpacing(spacing);
}

void NxTVWallDisplayTitleItem::SetSelected(bool selected)
{
    m_bSelected = selected;
}

void NxTVWallDisplayTitleItem::SetLightStyle(bool light)
{
    m_bLightStyle = light;
}

void NxTVWallDisplayTitleItem::OnGeometryChanged()
{
    QWidget* window = parentWidget();
    if (!window)
        return;
    setGeometry(0, 0, window->width(), kHeight);
    const int n = int(m_vecButtons.size());
    if (n == 0)
        return;
    // With 7 buttons and a width of 130 there are 5 slots, so hidden is 2: the title shows with
    // the last five buttons.
    const int hidden = std::max(0, n - window->width() / kButtonSlot);
    if (hidden < n - 2) {
        m_pTitleLabel->show();
        m_pMoreBtn->hide();
        for (int i = 0; i < n; ++i)
            SetToolButtonVisible(m_vecButtons[size_t(i)], i >= hidden);
        return;
    }
    // Too narrow: only the close button stays, with "Show More" while it fits.
    m_pTitleLabel->hide();
    // With 7 buttons, a width of 60 gives 2 slots and hidden 5, so More shows; a width of 40 gives
    // hidden 6 and leaves close alone.
    m_pMoreBtn->setVisible(hidden == n - 2);
    for (int i = 0; i < n; ++i)
        SetToolButtonVisible(m_vecButtons[size_t(i)], i == n - 1);
}

void NxTVWallDisplayTitleItem::mouseMoveEvent(QMouseEvent* event)
{
    // Cursors for the window's border regions; the screen does the resizing.
    if (!m_bSelected) {
        setCursor(Qt::ArrowCursor);
    } else {
        const QRect r = rect();
        const QPoint p = event->pos();
        const int x = r.x(), y = r.y(), right = r.right(), bottom = r.bottom();
        struct Zone {
            QRect area;
            Qt::CursorShape shape;
        };
        // The first match wins, and QRect includes both corner points, so neighbouring zones share
        // pixels: (6, 3) takes the corner's diagonal cursor, not the top edge's. The bar has no
        // bottom zones because it lies at the window's top.
        const Zone zones[] = {
            {r.adjusted(kBorder, kBorder, -kBorder, 0), Qt::ArrowCursor},
            {QRect(QPoint(x, y + kBorder), QPoint(x + kBorder, bottom)), Qt::SizeHorCursor},
            {QRect(QPoint(x, y), QPoint(x + kBorder, y + kBorder)), Qt::SizeFDiagCursor},
            {QRect(QPoint(x + kBorder, y), QPoint(right - kBorder, y + kBorder)), Qt::SizeVerCursor},
            {QRect(QPoint(right - kBorder, y), QPoint(right, y + kBorder)), Qt::SizeBDiagCursor},
            {QRect(QPoint(right - kBorder, y + kBorder), QPoint(right, bottom)), Qt::SizeHorCursor},
        };
        for (const Zone& zone : zones) {
            if (zone.area.contains(p)) {
                setCursor(zone.shape);
                break;
            }
        }
    }
    QWidget::mouseMoveEvent(event);
}

void NxTVWallDisplayTitleItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Keeps the window's frame visible: its 4-pixel selection line is centred on the edge, so
    // about 2 pixels fall inside.
    const int inset = m_bSelected ? 2 : 1;
    const QColor fill = m_bLightStyle ? QColor(20, 30, 39) : QColor(8, 8, 8);
    painter.fillRect(rect().adjusted(inset, inset, -inset, -inset), WithAlpha(fill, 0.8));
}

TVWallDisplayTitleItemEx::TVWallDisplayTitleItemEx(QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    m_pLayout = new QVBoxLayout(this);
}

void TVWallDisplayTitleItemEx::AddButton(QWidget* button)
{
    m_pLayout->addWidget(button);
}

void TVWallDisplayTitleItemEx::AddLayout(QLayout* layout)
{
    m_pLayout->addLayout(layout);
}

void TVWallDisplayTitleItemEx::SetContentsMargins(int left, int top, int right, int bottom)
{
    m_pLayout->setContentsMargins(left, top, right, bottom);
}

void TVWallDisplayTitleItemEx::SetSpacing(int spacing)
{
    m_pLayout->setSpacing(spacing);
}

void TVWallDisplayTitleItemEx::SetLightStyle(bool light)
{
    m_bLightStyle = light;
}

void TVWallDisplayTitleItemEx::mousePressEvent(QMouseEvent* event)
{
    // Compared in global coordinates, since the button belongs to another window. The attribute
    // must be set before the base handler, which closes a pop-up on a press outside it.
    if (m_pToggle && m_pToggle->isVisible() &&
        QRect(m_pToggle->mapToGlobal(QPoint(0, 0)), m_pToggle->size()).contains(event->globalPos()))
        setAttribute(Qt::WA_NoMouseReplay);
    QFrame::mousePressEvent(event);
}

void TVWallDisplayTitleItemEx::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor fill = m_bLightStyle ? QColor(145, 155, 168) : QColor(53, 53, 53);
    painter.fillRect(rect(), WithAlpha(fill, 0.8));
}

void TVWallDisplayTitleItemEx::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The height follows the number of layout entries, so five twins give 17 by 100. The repeated
    // call with an unchanged size ends the recursion.
    setFixedSize(17, 20 * m_pLayout->count());
}

} // namespace NXGUI
