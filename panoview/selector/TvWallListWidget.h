#pragma once

// The list form of the wall selector: a pop-up of wall rows in device and
// wall order that announces the clicked row and closes.

#include <QList>
#include <QMap>
#include <QPushButton>
#include <QWidget>

class QVBoxLayout;

class ListWidgetItem : public QPushButton {
    Q_OBJECT
public:
    explicit ListWidgetItem(QWidget* parent = nullptr);
    void SetItemInfo(long devId, int layoutId, const QString& name);
    void GetItemInfo(long& devId, int& layoutId, QString& name) const;

private:
    long m_devId = 0;
    int m_layoutId = 0;
    QString m_strName;
};

class TvWallListWidget : public QWidget {
    Q_OBJECT
public:
    explicit TvWallListWidget(QWidget* parent = nullptr);

    void SetTvWallList(const QMap<long, QMap<int, QString>>& walls);
    void ClearItems();
    const QList<ListWidgetItem*>& Items() const { return m_listItems; }

signals:
    void sgnItemClicked(long iDevID, int iLayoutID, QString strTvWallName);

private slots:
    void sltDealWithListWidgetClicked();

private:
    QVBoxLayout* m_pLayout;
    QList<ListWidgetItem*> m_listItems;
};
