#pragma once

// The one error bubble of the process: a box with an arrow pointing at the
// field it belongs to, fading in when shown and out after the display time.
// Colours come from the skin's sheet (qproperty-BGColor, qproperty-BorderColor).
#include <formkit/FormkitExport.h>

#include <QBasicTimer>
#include <QColor>
#include <QPainterPath>
#include <QWidget>

class QPropertyAnimation;
class QTextEdit;

namespace NXGUI {

// Exported for the kit's tests; pages use it only through NxLineEdit.
class FORMKIT_EXPORT NxTipLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor BGColor MEMBER m_bgColor)
    Q_PROPERTY(QColor BorderColor MEMBER m_borderColor)
public:
    enum Direction {
        ShowRight = 0,
        ShowLeft = 1,
        ShowAbove = 2,
        ShowBelow = 3
    };

    static NxTipLabel* Instance();
    static void Release();

    void ShowTip(QWidget* anchor, const QString& text, int direction);
    // Display times of 300 ms or less are ignored.
    void SetShowTime(int ms);

    int Direction() const { return m_direction; }
    int ShowTime() const { return m_showTime; }
    bool IsDisplayTimerActive() const { return m_displayTimer.isActive(); }
    QTextEdit* TextBox() const { return m_textBox; }

    // Box size for a text of the given one-line width (before the arrow is added).
    static QSize BoxSize(int textWidth, int lineSpacing, int leading);
    // Outline of the bubble for a label of that size and direction.
    static QPainterPath Outline(const QSize& size, int direction);
    // Label position next to an anchor of geometry g (in the anchor's parent).
    static QPoint PlaceNextTo(const QRect& g, const QSize& labelSize, int direction);

    ~NxTipLabel() override;

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void OnFadeOutFinished();

private:
    NxTipLabel();

    QTextEdit* m_textBox = nullptr;
    int m_direction = 4;
    QBasicTimer m_displayTimer;
    int m_showTime = 3000;
    QPropertyAnimation* m_fadeIn = nullptr;
    QPropertyAnimation* m_fadeOut = nullptr;
    QColor m_bgColor;
    QColor m_borderColor;
};

} // namespace NXGUI
