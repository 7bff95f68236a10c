#pragma once

#include <formkit/FormkitExport.h>

#include <QPixmap>
#include <QPushButton>

// A button drawn entirely from three pictures (normal, "_hover", "_pressed"),
// sized to its normal picture.
class FORMKIT_EXPORT PicButton : public QPushButton {
    Q_OBJECT
public:
    explicit PicButton(QWidget* parent = nullptr);

    void setPicName(const QString& name);
    QString getPicName() const;

    int pictureState() const { return m_nState; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The picture of a state, read at its first paint after setPicName.
    const QPixmap& picture(int state);

    bool m_bPressed = false;
    QString m_strPicName;
    int m_nState = 0;
    QPixmap m_pictures[3];
    bool m_loaded[3] = {false, false, false};
};
