#pragma once

// A one-line IPv4 editor: four part editors of 0..255 between fixed dots,
// offered as one text "a.b.c.d".

#include <formkit/inputs/NxLineEdit.h>

#include <array>

class QIpPartLineEdit;
class QLabel;

class QIpAddrEdit : public NXGUI::NxLineEdit {
    Q_OBJECT
public:
    explicit QIpAddrEdit(QWidget* parent = nullptr);

    // Parts 0..3 take the first four dot-separated pieces as they stand
    // (missing ones empty); no correction, no focus move.
    void setText(const QString& text);
    // The four part texts joined by dots ("..." when all are empty).
    QString text() const;
    // Shows a word (such as "Local") in place of the parts; setText brings
    // the parts back.
    void ShowWord(const QString& word);

    QIpPartLineEdit* Part(int index) const { return m_parts[static_cast<std::size_t>(index)]; }

signals:
    void textchanged(QString text);
    void textedited(QString text);

public slots:
    void textchangedslot(QString text);
    void texteditedslot(QString text);

private:
    void SetPartsVisible(bool visible);

    std::array<QIpPartLineEdit*, 4> m_parts;
    std::array<QLabel*, 3> m_dots;
};
