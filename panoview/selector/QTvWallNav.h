#pragma once

// One wall button of the wall selector: the elided wall name, a checked look
// and a blue line under it while its wall is shown.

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

    long GetDevID() const { return m_devId; }
    int GetLayoutID() const { return m_layoutId; }
    QString GetTvWallName() const { return m_strName; }
    bool IsEnabled() const { return m_bEnabled; }
    bool IsCurrent() const { return m_bCurrent; }
    bool IsChecked() const { return m_bChecked; }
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
    long m_devId = 0;
    int m_layoutId = 0;
    QString m_strName;
    ShadowEffect* m_pShadow;
    QMutex m_mutex;
};
