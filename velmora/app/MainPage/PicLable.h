#pragma once
// A label that paints one picture scaled into its whole rectangle, sized to the picture.
#include <QLabel>

class PicLable : public QLabel {
    Q_OBJECT
public:
    explicit PicLable(QWidget* parent = nullptr) : QLabel(parent) {}

    void setPicture(const QString& path);
    QString picture() const { return m_strPath; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strPath;
};
