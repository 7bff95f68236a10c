// Gallery pictures of the kit's date controls: the month calendar's pages, the
// range pop-up, the date-time edit's pop-up, the buttons and edits, and the
// pop-up button. "Today" is the gallery's fixed date (see main.cpp).
#include "GalleryRegistry.h"

#include <formkit/calendars/NxCalendar.h>
#include <formkit/calendars/NxDateCalendar.h>
#include <formkit/calendars/NxDateEdit.h>
#include <formkit/calendars/NxDateTimeCalendar.h>
#include <formkit/calendars/NxDateTimeEdit.h>
#include <formkit/calendars/NxTimeEdit.h>
#include <formkit/inputs/NxPopupButton.h>

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Common start of the NxCalendar pictures: the chosen page with 20 March 2024, 09:30:00 selected.
// The date is fixed so that the selection does not depend on the day the gallery runs. Entries
// adjust the returned calendar afterwards.
NXGUI::NxCalendar* Calendar(QWidget* host, NXGUI::NxCalendar::DisplayType_e type)
{
    auto* calendar = new NXGUI::NxCalendar(host);
    calendar->ChangeDisplayType(type);
    calendar->SetSelDate(2024, 3, 20, 9, 30, 0);
    calendar->SetLastCurBtnVisible(true);
    return calendar;
}

// Opens a control's pop-up the way a press does and hands back the pop-up window.
QWidget* PressAndFindPopup(QWidget* control)
{
    // Shown first, because the press below carries a global position computed from where the
    // control stands at that moment.
    control->show();
    // A left press 4 pixels inside the top-left corner; no release follows it. sendEvent()
    // delivers it before returning and does not take ownership, so the event can live on the stack
    // and any pop-up opened directly by the handler is already there for the search below.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), control->mapToGlobal(QPoint(4, 4)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control, &press);
    // A pop-up parented to the control is still found as its child although it is a window of its
    // own. isWindow() skips the embedded parts, isVisible() skips pop-ups that exist but are not
    // open, and the first match wins.
    for (QWidget* child : control->findChildren<QWidget*>()) {
        if (child->isWindow() && child->isVisible())
            return child;
    }
    // Nothing opened. The pop-up entries return this result unchanged, so their factory then
    // yields null.
    return nullptr;
}

} // namespace

// The two record marks, on the 5th and the 22nd, lie on either side of the selected 20th, so
// marked and selected days can be told apart.
FORMKIT_GALLERY_ENTRY("NxCalendar-Day", [](QWidget* host) -> QWidget* {
    NXGUI::NxCalendar* calendar = Calendar(host, NXGUI::NxCalendar::DisplayDay);
    calendar->SetCalendarName(QStringLiteral("开始 Start"));
    calendar->SetRecordDate(2024, 3, 5, true);
    calendar->SetRecordDate(2024, 3, 22, true);
    return calendar;
});

FORMKIT_GALLERY_ENTRY("NxCalendar-Week",
                      [](QWidget* host) -> QWidget* { return Calendar(host, NXGUI::NxCalendar::DisplayWeek); });

FORMKIT_GALLERY_ENTRY("NxCalendar-Month",
                      [](QWidget* host) -> QWidget* { return Calendar(host, NXGUI::NxCalendar::DisplayMonth); });

FORMKIT_GALLERY_ENTRY("NxCalendar-Year",
                      [](QWidget* host) -> QWidget* { return Calendar(host, NXGUI::NxCalendar::DisplayYear); });

// Starts from the same day page, then turns off the button that Calendar() made visible and shows
// the two captioned buttons.
FORMKIT_GALLERY_ENTRY("NxCalendar-Buttons", [](QWidget* host) -> QWidget* {
    NXGUI::NxCalendar* calendar = Calendar(host, NXGUI::NxCalendar::DisplayDay);
    calendar->SetLastCurBtnVisible(false);
    calendar->SetBtnText(QStringLiteral("确定"), QStringLiteral("取消"));
    calendar->SetBtnVisible(true);
    return calendar;
});

FORMKIT_GALLERY_ENTRY("NxDateTimeCalendar-Popup", [](QWidget* host) -> QWidget* {
    auto* button = new NXGUI::NxDateTimeCalendar(host);
    button->setFixedSize(230, 28);
    button->SetRestrcitDateRange(31);
    // The selection runs from the start of 6 March to the last second of 19 March, 14 calendar
    // days, and the record mark set below on the 8th falls inside it.
    button->SetSelDateWithUpdateEndTime(QDateTime(QDate(2024, 3, 6), QTime(0, 0)),
                                        QDateTime(QDate(2024, 3, 19), QTime(23, 59, 59)));
    button->SetStartRecordDate(2024, 3, 8, true);
    // The picture is the pop-up window; the button that opened it stays behind as a child of the
    // host.
    return PressAndFindPopup(button);
});

FORMKIT_GALLERY_ENTRY("NxDateTimeEdit-Popup", [](QWidget* host) -> QWidget* {
    auto* edit = new NXGUI::NxDateTimeEdit(host);
    // Has to come before the press: a Qt date-time edit in its default mode has step buttons and
    // no calendar to open.
    edit->setCalendarPopup(true);
    edit->setDateTime(QDateTime(QDate(2024, 3, 9), QTime(18, 45, 0)));
    return PressAndFindPopup(edit);
});

FORMKIT_GALLERY_ENTRY("NxDateControls", [](QWidget* host) -> QWidget* {
    auto* form = new QWidget(host);
    auto* layout = new QFormLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* range = new NXGUI::NxDateTimeCalendar(form);
    range->setFixedWidth(230);
    // QTime(23, 59) leaves the seconds at 0, so this range ends at 23:59:00. The next control gets
    // the same range and differs only in hiding its time edits.
    range->SetSelDate(QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 31), QTime(23, 59)));
    auto* dateOnly = new NXGUI::NxDateTimeCalendar(form);
    dateOnly->setFixedWidth(230);
    dateOnly->SetTimeEditVisible(false);
    dateOnly->SetSelDate(QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 31), QTime(23, 59)));
    auto* single = new NXGUI::NxDateCalendar(form);
    single->setFixedWidth(230);
    QDateTime day(QDate(2024, 3, 14), QTime(0, 0));
    single->InitDate(day);
    // Neither this edit nor the disabled one is given a date, so both show the value they start
    // with.
    auto* edit = new NXGUI::NxDateTimeEdit(form);
    edit->setCalendarPopup(true);
    auto* disabled = new NXGUI::NxDateTimeEdit(form);
    disabled->setEnabled(false);
    layout->addRow(QStringLiteral("时间 Range"), range);
    layout->addRow(QStringLiteral("日期 Dates"), dateOnly);
    layout->addRow(QStringLiteral("单日 Day"), single);
    layout->addRow(QStringLiteral("编辑 Edit"), edit);
    layout->addRow(QStringLiteral("禁用 Disabled"), disabled);
    auto* dateEdit = new NXGUI::NxDateEdit(form);
    dateEdit->setDate(QDate(2024, 3, 14));
    auto* timeEdit = new NXGUI::NxTimeEdit(form);
    timeEdit->setTime(QTime(9, 30));
    layout->addRow(QStringLiteral("NxDateEdit"), dateEdit);
    layout->addRow(QStringLiteral("NxTimeEdit"), timeEdit);
    return form;
});

// Nothing presses the button here, so the picture is of its closed state; the content is only
// attached.
FORMKIT_GALLERY_ENTRY("NxPopupButton", [](QWidget* host) -> QWidget* {
    auto* button = new NXGUI::NxPopupButton(host);
    button->setText(QStringLiteral("图层 Layers"));
    auto* content = new QLabel(QStringLiteral("弹出内容\nPop-up content"));
    content->setAlignment(Qt::AlignCenter);
    content->setFixedSize(160, 80);
    button->SetPopupWidget(content);
    return button;
});
