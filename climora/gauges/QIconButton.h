#pragma once

// A push button painted from four pictures of one name: "<name>_n.png"
// (normal), "_h" (hover), "_p" (pressed) and "_d" (disabled).

#include <QDir>
#include <QList>
#include <QPixmap>
#include <QPushButton>

class QIconButton : public QPushButton {
    Q_OBJECT
public:
    explicit QIconButton(QWidget* parent = nullptr);

    // Loads the four pictures of `name` in `dir`; missing files stay empty.
    void setPixmaps(const QString& name, const QDir& dir);
    // The base path last given to setPixmaps (empty before), for tests and probes.
    const QString& pixmapName() const { return m_strName; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QPixmap> m_pixmaps; // normal, hover, pressed, disabled
    QString m_strName;
};
