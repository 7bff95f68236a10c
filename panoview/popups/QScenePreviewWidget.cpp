/*
 * Lays out one fixed-size publish button at the right of a slim bar and reports its click.
 */
#include "QScenePreviewWidget.h"

#include <QHBoxLayout>
#include <QPushButton>

QScenePreviewWidget::QScenePreviewWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName("QScenePreviewWidget");
    setWindowTitle("QScenePreviewWidget");
    resize(120, 47);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->setContentsMargins(0, 2, 5, 2);
    row->addStretch();
    m_pPublishBtn = new QPushButton(tr("Publish"), this);
    m_pPublishBtn->setObjectName("publishBtn");
    m_pPublishBtn->setFixedSize(115, 36);
    row->addWidget(m_pPublishBtn);
    // Chained signal to signal: the click is passed on without a slot, and its checked flag is
    // dropped.
    connect(m_pPublishBtn, &QPushButton::clicked, this, &QScenePreviewWidget::sgnPublishBtnClicked);
}
