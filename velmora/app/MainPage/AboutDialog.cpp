/*
 * Builds a fixed-size dialog with two captions and their values, the version text and the
 * compiler's date rewritten as numbers. The constructor does all the work, and Escape cancels the
 * dialog.
 */
#include "AboutDialog.h"

#include <formkit/dialogs/EscapeCancels.h>

#include <QLabel>

#include <cstdio>
#include <cstring>

namespace {
QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry, Qt::Alignment alignment)
{
    // Owned by its parent, which deletes it.
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    return label;
}
} // namespace

QAboutDialog::QAboutDialog(QWidget* parent)
    : NXGUI::NxCustomDialog(NXGUI::NxCustomDialog::StandardButtons(), parent, NXGUI::NxDialog::CloseButtonHint)
{
    if (objectName().isEmpty())
        setObjectName("QAboutDialog");
    resize(280, 177);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    QLabel* version = MakeLabel(this, "label", QRect(40, 80, 54, 16), right);
    QLabel* date = MakeLabel(this, "label_2", QRect(40, 120, 54, 16), right);
    m_pVersion = MakeLabel(this, "labelV", QRect(110, 80, 141, 16), Qt::AlignLeft | Qt::AlignVCenter);
    m_pDate = MakeLabel(this, "labelT", QRect(110, 120, 141, 16), Qt::AlignLeft | Qt::AlignVCenter);
    setWindowTitle(tr("QAboutDialog"));
    version->setText(tr("Version"));
    date->setText(tr("Date"));
    SetTitle(tr("About"));
    NXGUI::CancelOnEscape(this);
    m_pVersion->setText("V1.001.0000000.0");
    m_pDate->setText(BuildDateText(__DATE__));
}

// Turns "Feb  3 2021" into "2021-2-3", without padding the month or day with zeros.
QString QAboutDialog::BuildDateText(const char* compilerDate)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Room for the three letters that %3s allows and the closing zero.
    char month[4] = {};
    unsigned short day = 0;
    unsigned short year = 0;
    // A space in the format matches any run of blanks, so the double space before a one-digit day
    // does no harm. Fewer than three values give a null string.
    if (std::sscanf(compilerDate, "%3s %hu %hu", month, &day, &year) != 3)
        return QString();
    int number = 0;
    for (int i = 0; i < 12; ++i)
        if (std::strcmp(month, kMonths[i]) == 0)
            number = i + 1;
    return QString("%1-%2-%3").arg(year).arg(number).arg(day);
}
