#pragma once

// A row of the canvas's window menu (icon and title) and its title label,
// whose text colour follows the mouse and the enabled state.

#include <QLabel>
#include <QWidget>

class CustomLabel : public QLabel {
public:
    explicit CustomLabel(QWidget* parent = nullptr);

    void SetEnable(bool enabled);
    bool IsEnable() const { return m_bEnabled; }

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bEnabled = true;
    QString m_strNormalStyle;
    QString m_strPressedStyle;
    QString m_strHoverStyle;
    QString m_strDisabledStyle;
};

class MenuItem : public QWidget {
    Q_OBJECT
public:
    explicit MenuItem(QWidget* parent = nullptr);

    void SetItem(const QString& text, const QPixmap& icon);
    void ShowSeparator();
    void ShowSeparatorLines();
    void SetItemEnabled(bool enabled);

    CustomLabel* TitleLabel() const { return m_pTitleLabel; }

private:
    QLabel* m_pIconLabel;
    CustomLabel* m_pTitleLabel;
    QWidget* m_pSeparatorLeft;
    QWidget* m_pSeparatorRight;
};
