#pragma once
// The skin chooser: a balloon under the title bar's skin button offering "white"
// (the skin folder "DustyBlue") and "black" ("Dark"). A different, confirmed choice
// is stored and the program starts again. It is a pop-up: Escape, a click
// elsewhere or on its button again closes it.
#include <formkit/feedback/TipWidget.h>

class QPushButton;

class SkinWidget : public TipWidget {
    Q_OBJECT
public:
    explicit SkinWidget(QWidget* parent = nullptr);

    bool eventFilter(QObject* obj, QEvent* event) override;
    // The button that opens the chooser: a press on it closes the chooser and
    // does not open it again.
    void setOpener(QWidget* button) { m_pOpener = button; }

    QPushButton* whiteButton() const { return m_pWhite; }
    QPushButton* blackButton() const { return m_pBlack; }

signals:
    void sgChangeSkin(QString name);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void choose(const QString& folder, bool chosenIsDark);
    void paintButton(QPushButton* button);
    void setTextColor(QPushButton* button, const QColor& color);
    QColor normalTextColor() const;

    QWidget* m_pContent = nullptr;
    QPushButton* m_pWhite = nullptr;
    QPushButton* m_pBlack = nullptr;
    QWidget* m_pOpener = nullptr;
};
