#pragma once

// The pop-up of the "Interval" header: one stay time for every source.

#include <QWidget>

class NaturalLineEdit;
class QPushButton;

class ChannelListIntervalWidget : public QWidget {
    Q_OBJECT
public:
    explicit ChannelListIntervalWidget(QWidget* parent = nullptr);

    // A platform's sources stay at least 15 s, a decoder's 10 s.
    void setPlatform(bool platform);
    NaturalLineEdit* edit() const { return m_pEdit; }
    QPushButton* okButton() const { return m_pOkBtn; }

signals:
    void sgIntervalChanged(int intervale);

public slots:
    void sltOnOKButtonClicked();

private:
    NaturalLineEdit* m_pEdit = nullptr;
    QPushButton* m_pOkBtn = nullptr;
};
