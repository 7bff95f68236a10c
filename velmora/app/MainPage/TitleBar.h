#pragma once
// Title bar of the main window (plain stand-in): home, menu, minimise, maximise or
// restore, and close buttons, and the name of the open page.
#include <QWidget>

class QLabel;
class QPushButton;

class CTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit CTitleBar(QWidget* parent = nullptr);

    // Shows the window maximised or normal from MainDlgStatus/IsMainDlgMax (default 1).
    void RestoreShowState();
    // Stores whether the window is maximised.
    void SaveMaxState(bool maximized);
    // Shows the page that was opened; an empty name clears it.
    void ChangePage(int index, const QString& name, const QString& logo);

    QPushButton* MaxButton() const { return m_pMaxButton; }

signals:
    void showMainMenu();
    void sgShowHomePage(int index);
    void sgnchangePage(int index);

private:
    void sltMaxOrRestore();
    void UpdateMaxButton(bool maximized);

    QLabel* m_pPageLabel = nullptr;
    QPushButton* m_pMaxButton = nullptr;
};
