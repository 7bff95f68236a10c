#pragma once

// The pop-up list of the tool buttons that do not fit into the tool bar.

#include <formkit/feedback/TipWidget.h>

#include <QAbstractButton>
#include <QList>
#include <QPoint>

class EllipsisBtnList : public TipWidget {
    Q_OBJECT
public:
    explicit EllipsisBtnList(QWidget* parent = nullptr);

    QAbstractButton* AddButton(const QString& text, const QString& id, bool append = true);
    void RemoveButton(const QString& id);
    void ClearButtons();
    QAbstractButton* FindButton(const QString& id) const;
    // Marks the button with that id exclusive; an id not in the list does nothing.
    void SetExclusive(const QString& id);
    void UncheckExclusive();

    const QList<QAbstractButton*>& Buttons() const { return m_listButtons; }
    QWidget* Content() const { return m_pContent; }

signals:
    void sgBtnClicked(QString text, QPoint pos);

private slots:
    void sltOnActionTriggered();

private:
    void LayoutButtons();

    QWidget* m_pContent;
    QList<QAbstractButton*> m_listButtons;
    QWidget* m_pSeparator = nullptr;
};
