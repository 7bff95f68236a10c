#pragma once
// The page-index radio buttons under the pre-plan grid: one per page, shown
// only when there are at least two pages.
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QRadioButton;

class MainPrePlanPageRadio : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxButtonCount = 8;

    explicit MainPrePlanPageRadio(QWidget* parent = nullptr);

    QRadioButton* button(int id) const;

signals:
    void sgIndexChanged(int index);

public slots:
    void setMaxPageCount(int count);
    void setCurrentPageIndex(int index);

private:
    QButtonGroup* m_pGroup;
    QHBoxLayout* m_pLayout;
    QRadioButton* m_buttons[maxButtonCount];
};
