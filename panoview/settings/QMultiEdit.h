#pragma once

// A time of day written hours:minutes:seconds in three fields of their own
// with ":" between them; typing runs from field to field.

#include <formkit/inputs/NxLineEdit.h>

class QPartLineEdit;

class QMultiEdit : public NXGUI::NxLineEdit {
    Q_OBJECT
public:
    explicit QMultiEdit(QWidget* parent = nullptr);

    // Fields split at ":" (a missing one left empty); moves no focus.
    void setText(const QString& text);
    // "h:m:s" as the fields stand, without digits added.
    QString text() const;

    QPartLineEdit* hourPart() const { return m_pHour; }
    QPartLineEdit* minutePart() const { return m_pMinute; }
    QPartLineEdit* secondPart() const { return m_pSecond; }

signals:
    // Any change of a field; textedited only for changes the operator typed.
    void textchanged(const QString& text);
    void textedited(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;

private slots:
    void textchangedslot(const QString& text);
    void texteditedslot(const QString& text);

private:
    QPartLineEdit* m_pHour;
    QPartLineEdit* m_pMinute;
    QPartLineEdit* m_pSecond;
};
