#pragma once

// A number edit with bounds: typing above the maximum puts the maximum in;
// a value below the minimum is raised when read, and the operator is told.

#include <QLineEdit>

class NaturalLineEdit : public QLineEdit {
    Q_OBJECT
public:
    NaturalLineEdit(int minimum, int maximum, QWidget* parent = nullptr);

    int minimum() const { return m_nMinimum; }
    int maximum() const { return m_nMaximum; }
    void setMinimum(int minimum) { m_nMinimum = minimum; }
    // The typed value, raised to the minimum with a notice saying the least.
    int valueAtLeastMinimum() const;

public slots:
    void sltTextChanged(QString text);

private:
    int m_nMinimum;
    int m_nMaximum;
};
