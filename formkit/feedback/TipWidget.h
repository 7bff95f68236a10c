#pragma once

#include <formkit/FormkitExport.h>

#include <QColor>
#include <QPainterPath>
#include <QWidget>

class QGraphicsDropShadowEffect;
class QLabel;

// A speech-balloon window: a frameless translucent top-level widget painting a
// body with a small triangular pointer (below by default), holding a word-wrapped
// text or a caller's widget. Its colours follow the skin at every show. Where no
// compositing manager runs, translucent pixels would show black: there it is
// drawn opaque and shaped to its outline instead, without the drop shadow.
class FORMKIT_EXPORT TipWidget : public QWidget {
    Q_OBJECT
public:
    TipWidget(const QString& text, QWidget* parent = nullptr);
    ~TipWidget() override;

    void setTipText(const QString& text);
    void setTipTextColor(const QColor& color);
    void setTriangleHeight(int height);
    void setTriangleLeft(int left);
    void setTriangleOnTop(bool onTop);
    void setWidget(QWidget* widget);

    QLabel* textLabel() const { return m_pLabel; }
    QColor borderColor() const { return m_borderColor; }
    QColor fillColor() const { return m_fillColor; }
    // The closed outline the balloon paints (body and pointer), in its own coordinates.
    QPainterPath balloonPath() const;

    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateStyle();
    // The look for the screen (see NXGUI::TakeSeeThroughLook), before it shows.
    void takeScreenLook();
    void updateShape();

    static const int kTriangleHeight = 10;
    static const int kShaderDist = 10;

    QLabel* m_pLabel = nullptr;
    QGraphicsDropShadowEffect* m_pShadow = nullptr;
    QWidget* m_pWidget = nullptr;
    int m_nTriangleLeft = -1;
    int m_nTriangleHeight = -1;
    bool m_bTriangleOnTop = false;
    QColor m_borderColor;
    QColor m_fillColor;
};
