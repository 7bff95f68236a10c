#pragma once

// One wall button of the wall selector: the elided wall name, a checked look
// and a blue line under it while its wall is shown. It also remembers whether
// a plan tour runs on its wall (a video platform tells of no tour steps, so
// the page brings the tour bar back from this mark when the wall loads again).

#include "TvWallNavInfo.h"

#include <QMutex>
#include <QWidget>

class QPushButton;
class ShadowEffect;

class QTvWallNav : public QWidget {
    Q_OBJECT
public:
    explicit QTvWallNav(QWidget* parent = nullptr);

    void SetTvWallInfo(const TvWallNavInfo_t& info);
    void SetTvWallName(const QString& name);
    void SetSelectedState(bool checked, bool shadowVisible);
    void SetCurrent(bool current);
    void SetPlanTouring(bool touring) { m_bPlanTouring = touring; }

    long GetDevID() const { return m_devId; }
    int GetLayoutID() const { return m_layoutId; }
    QString GetTvWallName() const { return m_strName; }
    bool IsEnabled() const { return m_bEnabled; }
    bool IsCurrent() const { return m_bCurrent; }
    bool IsChecked() const { return m_bChecked; }
    bool IsPlanTouring() const { return m_bPlanTouring; }
    std::pair<long long, int> Order() const { return m_order; }
    QPushButton* Button() const { return m_pButton; }

signals:
    void sgnTVWallShow(long iDevID, int iLayoutID, QString strVideoWallName);

private slots:
    void OnBtnClicked();

private:
    void ShowName(const QString& name);

    QPushButton* m_pButton;
    bool m_bEnabled = false;
    bool m_bCurrent = false;
    bool m_bChecked = false;
    bool m_bPlanTouring = false;
    long m_devId = 0;
    int m_layoutId = 0;
    QString m_strName;
    std::pair<long long, int> m_order;
    ShadowEffect* m_pShadow;
    QMutex m_mutex;
};
