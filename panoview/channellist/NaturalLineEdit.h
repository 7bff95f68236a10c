#pragma once

// A number edit with an upper bound: typing above the maximum puts the
// maximum in. The minimum is applied by whoever reads the value.

#include <QLineEdit>

class NaturalLineEdit : public QLineEdit {
    Q_OBJECT
public:
    NaturalLineEdit(int minimum, int maximum, QWidget* parent = nullptr);

    int minimum() const { return m_nMinimum; }
    int maximum() const { return m_nMaximum; }

public slots:
    void sltTextChanged(QString text);

private:
    int m_nMinimum;
    int m_nMaximum;
};
