#pragma once
// The about dialog: the program's version and the date it was built.
#include <formkit/dialogs/NxCustomDialog.h>

class QLabel;

class QAboutDialog : public NXGUI::NxCustomDialog {
    Q_OBJECT
public:
    explicit QAboutDialog(QWidget* parent = nullptr);

    // The compiler's build date ("Feb  3 2021") as "2021-2-3"; an unknown month gives 0.
    static QString BuildDateText(const char* compilerDate);

private:
    QLabel* m_pVersion = nullptr;
    QLabel* m_pDate = nullptr;
};
