#pragma once

// A dynamic caption of a screen: multi-line text padded for its alignment, in
// its own colours, optionally scrolling sideways.
#include <formkit/FormkitExport.h>

#include <QColor>
#include <QLabel>

class QFontMetrics;

namespace NXGUI {

// Caption text as the label shows it: at most 20 lines (the rest is dropped),
// a trailing "\r" cut from each, empty lines left out, shorter lines padded
// with spaces for centre (1) or right (2) alignment. Kit-internal; exported for
// the tests.
FORMKIT_EXPORT QString FormatCaptionLines(const QString& text, int alignment, const QFontMetrics& metrics);

class QOSDShowLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 20;

    QOSDShowLabel(QWidget* parent, int index);

    void SetInfo(QString text, QColor fontColor, QColor backColor, int& speed, int& alignment, int& scrollType);
    int GetIndex() const { return m_nIndex; }
    // The label keeps no selection.
    void SetLabelSelected(bool) {}
    QString ShowText() const { return m_strShowText; }
    int Offset() const { return m_nOffset; }
    bool IsScrolling() const { return m_nTimerId != 0; }

    QSize sizeHint() const override;

signals:
    void SignalOtherLabelUnSelect(bool bFlag, int nIndex);

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}
    void mouseDoubleClickEvent(QMouseEvent*) override {}
    void enterEvent(QEvent*) override {}
    void leaveEvent(QEvent*) override {}
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void RestartScrolling();

    bool m_bHasInfo = false;
    QString m_strShowText;
    int m_nOffset = 0;
    int m_nTimerId = 0;
    QColor m_clrFont;
    QColor m_clrBack;
    int m_nSpeed = 0;
    int m_nScrollType = -1;
    int m_nAlign = 0;
    QString m_strText;
    int m_nIndex;
};

} // namespace NXGUI
