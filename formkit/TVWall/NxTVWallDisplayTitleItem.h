#pragma once

// The 24-pixel title bar of a wall window (title on the left, title buttons on
// the right, leftmost buttons hidden when the window is narrow) and the pop-up
// panel that shows the hidden buttons' twins.
#include <QFrame>
#include <QWidget>

#include <vector>

class QHBoxLayout;
class QLayout;
class QPushButton;
class QVBoxLayout;

namespace NXGUI {

class NxWindowTitleLabel;

class NxTVWallDisplayTitleItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 24;

    explicit NxTVWallDisplayTitleItem(QWidget* parent);

    void SetTitle(const QString& title);
    QString GetTitle() const;
    void AddButton(QWidget* button);
    void AddLayout(QLayout* layout);
    void SetContentsMargins(int left, int top, int right, int bottom);
    void SetSpacing(int spacing);
    void SetSelected(bool selected);
    void SetLightStyle(bool light);
    QPushButton* MoreButton() const { return m_pMoreBtn; }

signals:
    void SignTitleBtnClicked();

public slots:
    // Fits the bar to its window's width and hides the buttons that do not fit.
    void OnGeometryChanged();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    NxWindowTitleLabel* m_pTitleLabel;
    QHBoxLayout* m_pLayout;
    QPushButton* m_pMoreBtn;
    std::vector<QWidget*> m_vecButtons;
    bool m_bSelected = false;
    bool m_bLightStyle = true;
};

class TVWallDisplayTitleItemEx : public QFrame {
    Q_OBJECT
public:
    explicit TVWallDisplayTitleItemEx(QWidget* parent);

    void AddButton(QWidget* button);
    void AddLayout(QLayout* layout);
    void SetContentsMargins(int left, int top, int right, int bottom);
    void SetSpacing(int spacing);
    void SetLightStyle(bool light);
    // The button that opens the panel: a press on it closes the panel and is not
    // passed on, so the button does not open it again.
    void SetToggleButton(QWidget* button) { m_pToggle = button; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QVBoxLayout* m_pLayout;
    QWidget* m_pToggle = nullptr;
    bool m_bLightStyle = true;
};

} // namespace NXGUI
