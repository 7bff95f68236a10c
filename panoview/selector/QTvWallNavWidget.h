#pragma once

// The wall selector: a paged bar of wall buttons (three a page) across the
// top of the TV-wall page. It knows nothing of devices or services: the page
// fills it, asks it which wall is current and marks the wall it shows.

#include "TvWallNavInfo.h"

#include <QList>
#include <QMap>
#include <QWidget>

class QHBoxLayout;
class QTvWallNav;

class QTvWallNavWidget : public QWidget {
    Q_OBJECT
public:
    explicit QTvWallNavWidget(QWidget* parent = nullptr);

    void AddTvWall(const TvWallNavInfo_t& info);
    void RemoveTvWall(long devId, int layoutId);
    bool IsTvWallExist(long devId, int layoutId) const;
    QTvWallNav* FindTvWallNav(long devId, int layoutId) const;
    bool GetCurrentTvWall(long& devId, int& layoutId, QString& name) const;
    bool IsCurrentTvWall(long devId, int layoutId) const;
    void SetCurrentTvWall(long devId, int layoutId);
    void ClearCurrentTvWall();
    bool IsCurrentTvWallEnabled() const;
    bool SelectFirstTvWall();
    bool GetFirstEnabledTvWall(long& devId, int& layoutId, QString& name) const;
    void GetLayoutIDs(long devId, QList<int>& out) const;
    void GetAllTvWalls(QMap<long, QMap<int, QString>>& out) const;
    void RenameTvWall(long devId, int layoutId, const QString& name);
    void SetSelectedStatus(QTvWallNav* pNav, bool checked, bool shadowVisible);

    const QList<QTvWallNav*>& Buttons() const { return m_listTvWallNav; }
    int FirstIndex() const { return m_iFirstIndex; }

public slots:
    void nextPage();
    void prePage();

signals:
    void sgnTVWallShow(long iDevID, int iLayoutID, QString strTvWallName);
    void sgnTVWallExistStatus(bool bExist);

private:
    void ShowPage(int first);

    QHBoxLayout* m_pLayout;
    QList<QTvWallNav*> m_listTvWallNav;
    int m_iFirstIndex = 0;
    int m_iPageSize = 3;
};
