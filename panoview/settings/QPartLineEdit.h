#pragma once

// One field of a time edit: the hour (0..23) or a minute or second (0..59),
// one or two digits. A field selects its text when it gets the focus (by
// Tab or by a click), so the digits typed replace it; a digit typed into a
// full part replaces it wherever its cursor stands; two digits typed move
// the cursor on to the next field; "." does so early; Backspace in an empty
// field goes back one; a field left with one digit gets a leading zero, an
// empty one "00".

#include <formkit/inputs/NxLineEdit.h>

class QPartLineEdit : public NXGUI::NxLineEdit {
    Q_OBJECT
public:
    enum Kind {
        Hour = 1,
        MinuteOrSecond = 2
    };

    QPartLineEdit(QWidget* parent, int kind);

    void setNextPart(QPartLineEdit* part) { m_pNext = part; }
    void setPrevPart(QPartLineEdit* part) { m_pPrev = part; }
    void setAutoAdvance(bool on) { m_bAutoAdvance = on; }
    QPartLineEdit* nextPart() const { return m_pNext; }
    QPartLineEdit* prevPart() const { return m_pPrev; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private slots:
    void text_edited(const QString& text);

private:
    void FocusPart(QPartLineEdit* part);

    int m_iKind;
    QPartLineEdit* m_pNext = nullptr;
    QPartLineEdit* m_pPrev = nullptr;
    bool m_bAutoAdvance = true;
    // The focus came with a press of the mouse, which placed the cursor and
    // dropped the selection.
    bool m_bSelectOnRelease = false;
};
