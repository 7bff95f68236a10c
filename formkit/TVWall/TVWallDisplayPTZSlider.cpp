/*
 * Keeps the speed only as the handle's vertical place: SetValue turns a value into a place, and
 * Value turns the place back. The slider watches the handle's mouse events through an event
 * filter, moves it by the pointer's travel and emits valueChanged when the travel crosses into
 * another step. Each move repaints the track, whose lower part follows the handle.
 */
#include <formkit/TVWall/TVWallDisplayPTZSlider.h>

#include <formkit/base/CommonFun.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace {
const int kTopMost = 5;
const int kBottomMost = 129;
const int kStep = 17;

int ValueAtTop(int top)
{
    // Rounds down, so each step covers 17 pixels of travel: the starting top of 67 gives (129 -
    // 67) / 17 + 1 = 4.
    return (kBottomMost - top) / kStep + 1;
}

// The pictures are read from the skin folders by their fixed names.
QString SliderPicture(const char* name)
{
    const char* skin = NXGUI::CommonFun::GetSkinType() == NXGUI::SKIN_TYPE_DARK ? "Dark" : "DustyBlue";
    return QString("./Skin/%1/Formkit/TVWallOperateWnd/%2").arg(QLatin1String(skin), QLatin1String(name));
}
} // namespace

TVWallDisplayPTZSlider::TVWallDisplayPTZSlider(QWidget* parent) : QWidget(parent)
{
    setFixedSize(22, 154);
    m_pHandle = new QPushButton(this);
    m_pHandle->setGeometry(1, 67, 20, 20);
    m_pHandle->installEventFilter(this);
    m_pHandle->setStyleSheet(
        QString("QPushButton { border-image:url(%1); }QPushButton:pressed { border-image:url(%2); }")
            .arg(SliderPicture("ptz_slider_button_normal.png"), SliderPicture("ptz_slider_button_select.png")));
}

void TVWallDisplayPTZSlider::SetValue(int value)
{
    value = std::max(kMinValue, std::min(kMaxValue, value));
    QRect r = m_pHandle->geometry();
    // Value 8 puts the top at 129 - 7 * 17 = 10, while a drag can go on to 5; both read back as 8.
    r.moveTop(std::max(kTopMost, kBottomMost - (value - 1) * kStep));
    m_pHandle->setGeometry(r);
    update();
}

int TVWallDisplayPTZSlider::Value() const
{
    return ValueAtTop(m_pHandle->geometry().top());
}

bool TVWallDisplayPTZSlider::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pHandle)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_ptLast = static_cast<QMouseEvent*>(event)->globalPos();
        m_bPressed = true;
        break;
    case QEvent::MouseMove: {
        // Global coordinates, because the handle moves under the pointer and its local ones would
        // shift with it.
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPos();
        if (m_bPressed) {
            const int dy = global.y() - m_ptLast.y();
            QRect r = m_pHandle->geometry();
            const int oldValue = ValueAtTop(r.top());
            r.moveTop(std::max(kTopMost, std::min(kBottomMost, r.top() + dy)));
            const int newValue = ValueAtTop(r.top());
            // The handle moves before the signal, so a receiver that calls Value() reads the new
            // speed.
            m_pHandle->setGeometry(r);
            if (newValue != oldValue)
                emit valueChanged(newValue);
            update();
        }
        m_ptLast = global;
        break;
    }
    case QEvent::MouseButtonRelease:
        m_bPressed = false;
        break;
    default:
        break;
    }
    // The event is not consumed, so the button still handles it and shows its pressed picture.
    return false;
}

void TVWallDisplayPTZSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap normal(SliderPicture("ptz_slider_normal.png"));
    const QPixmap selected(SliderPicture("ptz_slider_select.png"));
    painter.drawPixmap(rect(), normal, QRect(0, 0, 22, 154));
    // Middle of the 20-pixel handle; from here down the selected picture covers the normal one.
    const int s = m_pHandle->geometry().top() + 10;
    painter.drawPixmap(QRect(0, s, width(), height() - s), selected, QRect(0, s, 22, 154 - s));
}
