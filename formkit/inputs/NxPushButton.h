#pragma once

#include <formkit/FormkitExport.h>

#include <QPushButton>

class QStyleOptionButton;

namespace NXGUI {

// A push button whose icon follows its state (pressed, hover, disabled, normal)
// through the icon's mode pixmaps, whatever the style would do with icon modes.
class FORMKIT_EXPORT NxPushButton : public QPushButton {
    Q_OBJECT
public:
    explicit NxPushButton(QWidget* parent = nullptr);
    explicit NxPushButton(const QString& text, QWidget* parent = nullptr);
    NxPushButton(const QIcon& icon, const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void initStyleOption(QStyleOptionButton* option) const;
};

// Same button under a class name of its own, so the skin can style secondary buttons apart.
class FORMKIT_EXPORT NxSubPushButton : public NxPushButton {
    Q_OBJECT
public:
    explicit NxSubPushButton(QWidget* parent = nullptr);
    explicit NxSubPushButton(const QString& text, QWidget* parent = nullptr);
    NxSubPushButton(const QIcon& icon, const QString& text, QWidget* parent = nullptr);
};

} // namespace NXGUI
