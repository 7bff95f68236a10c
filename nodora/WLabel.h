#pragma once

// A caption label with a red star marking a required field.

#include <QLabel>

class WLabel : public QLabel {
    Q_OBJECT
public:
    explicit WLabel(QWidget* parent = nullptr);

    QLabel* StarLabel() const { return m_pStarLabel; }

protected:
    // The star follows the label's width and the form's captions when shown;
    // a text change alone does not move it.
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void PlaceStar();

    QLabel* m_pStarLabel;
};
