/*
 * Shows two buttons that are drawn and handled from outside: the event filter paints them, tints
 * them under the mouse and turns a mouse release into a choice. A choice hides the pop-up, asks if
 * the other kind of skin was picked, stores the folder and closes the main window with a restart
 * requested. The skin in use is asked for again at each paint and colour change, so no member
 * holds it.
 */
#include "SkinWidget.h"

#include "MainDlg.h"

#include <formkit/base/CommonFun.h>
#include <formkit/base/NxSavedFile.h>
#include <formkit/base/NxSetting.h>
#include <formkit/dialogs/NxMessageBox.h>

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
bool IsDarkSkin()
{
    return NXGUI::CommonFun::GetSkinType() == NXGUI::SKIN_TYPE_DARK;
}
} // namespace

SkinWidget::SkinWidget(QWidget* parent) : TipWidget(QString(), parent)
{
    m_pContent = new QWidget(this);
    auto* layout = new QVBoxLayout(m_pContent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pWhite = new QPushButton(tr("white"), m_pContent);
    m_pWhite->setObjectName("SkinWhite");
    m_pBlack = new QPushButton(tr("black"), m_pContent);
    m_pBlack->setObjectName("SkinBlack");
    for (QPushButton* button : {m_pWhite, m_pBlack}) {
        button->setFixedHeight(25);
        layout->addWidget(button);
        // The filter gives the button its look and its action; no clicked signal is connected.
        button->installEventFilter(this);
        setTextColor(button, normalTextColor());
    }
    // The widget also filters itself, so that eventFilter sees its WindowDeactivate and hides it.
    installEventFilter(this);
    setWidget(m_pContent);
    setTriangleOnTop(true);
    // As a Qt::Popup it also receives presses outside its rectangle, which mousePressEvent relies
    // on.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
}

void SkinWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    TipWidget::keyPressEvent(event);
}

void SkinWidget::mousePressEvent(QMouseEvent* event)
{
    // Qt may replay the press that closed a pop-up to the widget below. Over the opener that would
    // open the chooser again at once, so the replay is turned off for that press; with no opener
    // set, nothing changes.
    if (m_pOpener && m_pOpener->rect().contains(m_pOpener->mapFromGlobal(event->globalPos())))
        setAttribute(Qt::WA_NoMouseReplay);
    TipWidget::mousePressEvent(event); // a press outside closes the pop-up
}

QColor SkinWidget::normalTextColor() const
{
    return IsDarkSkin() ? QColor("#ffffff") : QColor("#000000");
}

void SkinWidget::setTextColor(QPushButton* button, const QColor& color)
{
    // The palette doubles as the hover state: paintButton takes the colour of both text and check
    // mark from ButtonText.
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, color);
    button->setPalette(palette);
    button->update();
}

// Compares dark with light, not folder names, so picking the kind of skin in use asks nothing and
// writes nothing. A failed write returns before the restart and before sgChangeSkin.
void SkinWidget::choose(const QString& folder, bool chosenIsDark)
{
    // Asked over the main window, not over this menu by the title bar.
    CMainDlg* window = GetMainDlg();
    QWidget* over = window ? static_cast<QWidget*>(window) : this;
    if (IsDarkSkin() != chosenIsDark &&
        NXGUI::NxMessageBox::ShowInformation(over, NXGUI::NxMessageBox::Warning, QObject::tr("Prompt"),
                                             QObject::tr("Reboot to change the skin?"),
                                             NXGUI::NxMessageBox::Ok | NXGUI::NxMessageBox::Cancel, QString(),
                                             QString()) == NXGUI::NxMessageBox::Ok) {
        QString reason;
        if (!NXGUI::NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", folder, &reason)) {
            // No restart: the skin stored is the one the program keeps.
            NXGUI::NxMessageBox::ShowNotSaved(over, QObject::tr("Prompt"), tr("The skin"), reason);
            return;
        }
        if (window) {
            // Set before close(), so that the request already stands while the window closes.
            window->SetRestartRequested(true);
            window->close();
        }
    }
    emit sgChangeSkin(folder);
}

void SkinWidget::paintButton(QPushButton* button)
{
    // Qt allows painting on a widget only while its paint event is handled; eventFilter calls this
    // from there.
    QPainter painter(button);
    // All places follow from the height. At 25, the colour square starts at x 10, y 6 and is 12
    // wide, and the text runs from x 42 to 82.
    const int h = button->height();
    painter.setPen(QColor(223, 225, 227));
    painter.setBrush(button == m_pWhite ? QColor(255, 255, 255) : QColor(0, 0, 0));
    painter.drawRect(10, h / 4, h / 2, h / 2);
    const QColor text = button->palette().color(QPalette::ButtonText);
    painter.setPen(text);
    painter.drawText(QRect(h / 2 + 30, 0, 40, h), Qt::AlignLeft | Qt::AlignVCenter, button->text());
    // The skin in use carries a check mark.
    if ((button == m_pBlack) == IsDarkSkin()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(text, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Right of the text's room, which ends at h / 2 + 70.
        const int x = button->width() - 15;
        const int y = h / 2;
        painter.drawPolyline(QPolygon({QPoint(x, y), QPoint(x + 4, y + 4), QPoint(x + 11, y - 4)}));
    }
}

bool SkinWidget::eventFilter(QObject* obj, QEvent* event)
{
    auto* button = qobject_cast<QPushButton*>(obj);
    if (button && (button == m_pWhite || button == m_pBlack)) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            // Closed first: the question that may follow is asked over the main window.
            hide();
            if (button == m_pWhite)
                choose("DustyBlue", false);
            else
                choose("Dark", true);
            break;
        case QEvent::Paint:
            paintButton(button);
            // Returning true keeps the button's own paintEvent from drawing over this.
            return true;
        case QEvent::Enter:
            setTextColor(button, QColor("#1890ff"));
            break;
        case QEvent::Leave:
            setTextColor(button, normalTextColor());
            break;
        default:
            break;
        }
        return TipWidget::eventFilter(obj, event);
    }
    if (obj == this && event->type() == QEvent::WindowDeactivate)
        hide();
    return TipWidget::eventFilter(obj, event);
}
