#pragma once
// One module tab of the title bar: the module's logo, its name and, while the mouse is
// over it, a close box. The tab is as wide as its name needs, from kWidth up to
// kMaxWidth; only a name wider than that is elided, with the full name as tool tip.
#include <QPixmap>
#include <QPushButton>

class ModuleButton : public QPushButton {
    Q_OBJECT
public:
    enum {
        kWidth = 98,
        kMaxWidth = 180,
        kHeight = 24,
        kTextLeft = 20, // after the logo
        kTextRight = 8  // left of the text's end to the tab's end (the close box overlaps it)
    };
    // The close box, in tab coordinates.
    QRect CloseRect() const { return QRect(width() - 11, 8, 8, 8); }
    // Room for the name.
    int TextWidth() const { return width() - kTextLeft - kTextRight; }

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
