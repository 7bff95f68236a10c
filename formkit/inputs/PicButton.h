#pragma once

#include <formkit/FormkitExport.h>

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
    bool m_bPressed = false;
    QString m_strPicName;
    int m_nState = 0;
};
