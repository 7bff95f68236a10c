#pragma once

// One of the four parts of the IPv4 editor: 0..255, with the focus moving on
// to the next part as soon as a part cannot grow any more.

#include <formkit/inputs/NxLineEdit.h>

class QIpPartLineEdit : public NXGUI::NxLineEdit {
    Q_OBJECT
public:
    explicit QIpPartLineEdit(QWidget* parent = nullptr);

    void SetNextEdit(QIpPartLineEdit* next) { m_pNextEdit = next; }
    void SetPrevEdit(QIpPartLineEdit* prev) { m_pPrevEdit = prev; }
    // Off while the whole address is set from outside: no correction, no focus move.
    void SetEditHandling(bool handling) { m_bEditHandling = handling; }

    // "07" -> "7", "00" -> "0"; other texts unchanged.
    static QString StripLeadingZero(const QString& text);

public slots:
    void text_edited(QString text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void MoveToNext();

    QIpPartLineEdit* m_pNextEdit = nullptr;
    QIpPartLineEdit* m_pPrevEdit = nullptr;
    bool m_bEditHandling = true;
};
