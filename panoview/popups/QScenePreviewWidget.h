#pragma once

// The bar with the publish button shown while the page previews a scene.

#include <QWidget>

class QPushButton;

class QScenePreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit QScenePreviewWidget(QWidget* parent = nullptr);
    QPushButton* PublishButton() const { return m_pPublishBtn; }

signals:
    void sgnPublishBtnClicked();

private:
    QPushButton* m_pPublishBtn;
};
