#pragma once
// One module tab of the title bar: the module's logo, its name (elided to fit, the
// full name then as tool tip) and, while the mouse is over it, a close box.
#include <QPixmap>
#include <QPushButton>

class ModuleButton : public QPushButton {
    Q_OBJECT
public:
    enum {
        kWidth = 98,
        kHeight = 24,
        kTextWidth = 70
    };
    // The close box, in tab coordinates.
    static QRect CloseRect() { return QRect(87, 8, 8, 8); }

    ModuleButton(const QString& strName, const QString& strLogo, QWidget* parent = nullptr);

    void setIndex(int index) { m_nIndex = index; }
    int index() const { return m_nIndex; }
    void setSelected(bool selected);
    bool isSelected() const { return m_bSelected; }
    QString name() const { return m_strName; }
    int hoverState() const { return m_nHoverState; }
    // The text the tab draws for its name.
    QString shownText() const;

signals:
    void SignalClose();
    void SignalEnter();
    void SignalMove(QMouseEvent* event);
    void SignalReleased();
    void SignalPressed(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QFont nameFont() const;

    QPixmap m_pixClose;
    QPixmap m_pixLogo;
    QPoint m_ptPress;
    int m_nHoverState = 0; // 0 outside, 1 over the tab, 2 over the close box, 3 dragging
    int m_nIndex = 0;
    bool m_bSelected = false;
    QString m_strName;
};
