#pragma once
// The three choice lists of the pre-plan edit dialog, side by side: the TV-wall
// pre-plans of the online walls (one per wall at most), the scene modes of the
// online controllers (one at most) and the screen switch (one at most). Every
// choice and every withdrawn choice goes out as a PlanSelectedBtnInfo, also
// when the lists change a row themselves.
#include "MainPlanRecords.h"

#include <QFrame>
#include <QString>
#include <QVector>
#include <QWidget>

class QAbstractItemView;
class QHBoxLayout;
class QLabel;
class QStandardItem;
class QStandardItemModel;
class QVBoxLayout;

// Item role of a row's PlanSelectedBtnInfo.
constexpr int kPlanSelectedRole = Qt::UserRole + 1;

// The centred title strip of a list.
class CMainPrePlanTitleDlg : public QFrame {
public:
    CMainPrePlanTitleDlg(const QString& title, QWidget* parent);
    QLabel* label() const { return m_pLabel; }

private:
    QHBoxLayout* m_pLayout;
    QLabel* m_pLabel;
};

// What the three lists share: a title strip over a view of checkable rows.
class CMainPlanDisplayBase : public QFrame {
    Q_OBJECT
public:
    QAbstractItemView* view() const { return m_pView; }
    QStandardItemModel* model() const { return m_pModel; }
    // The row of that choice, or null.
    virtual QStandardItem* findItem(const PlanSelectedBtnInfo& key) const = 0;
    // False when no row matches.
    bool setItemCheckState(const PlanSelectedBtnInfo& key, Qt::CheckState state);

signals:
    void sgCheckItem(PlanSelectedBtnInfo planInfo);
    void sgUnCheckItem(PlanSelectedBtnInfo planInfo);

public slots:
    void sltItemChanged(QStandardItem* item);

protected:
    CMainPlanDisplayBase(const QString& title, int planType, QAbstractItemView* view, QWidget* parent);
    // A checkable row holding its choice; null when it cannot be made.
    QStandardItem* makeRow(const QString& text, const PlanSelectedBtnInfo& record) const;
    // The check rule of the list for a row whose check state changed. By default the
    // list holds one choice at most: a new check unchecks the other rows.
    virtual void applyCheckRule(QStandardItem* item);
    static PlanSelectedBtnInfo record(const QStandardItem* item);
    // Unchecks every other checked row under parent (the model's top level when null).
    void uncheckOthers(QStandardItem* parent, QStandardItem* keep);

    int m_nPlanType;

private:
    QVBoxLayout* m_pLayout;
    CMainPrePlanTitleDlg* m_pTitle;
    QAbstractItemView* m_pView;
    QStandardItemModel* m_pModel;
};

class CMainTVWallPlanDisPlayDlg : public CMainPlanDisplayBase {
    Q_OBJECT
public:
    CMainTVWallPlanDisPlayDlg(const QString& title, QWidget* parent);
    bool addTVWallPrePlan(const TvWallPlanTree& tree);
    bool editTVWallPrePlan(const TvWallPlanTree& tree, const QVector<TvWallPlanInfo>& plans, Qt::CheckState state);
    QStandardItem* findItem(const PlanSelectedBtnInfo& key) const override;

protected:
    void applyCheckRule(QStandardItem* item) override;
};

class CMainAMBIXPlanDisPlayDlg : public CMainPlanDisplayBase {
    Q_OBJECT
public:
    CMainAMBIXPlanDisPlayDlg(const QString& title, QWidget* parent);
    bool addAMBIXPrePlan(const QVector<AmbixPlanInfo>& scenes);
    bool editAMBIXPrePlan(const QVector<AmbixPlanInfo>& scenes, const QVector<AmbixPlanInfo>& plans,
                          Qt::CheckState state);
    QStandardItem* findItem(const PlanSelectedBtnInfo& key) const override;
};

class CMainScreenStatuDisPlayDlg : public CMainPlanDisplayBase {
    Q_OBJECT
public:
    CMainScreenStatuDisPlayDlg(const QString& title, QWidget* parent);
    bool addScreenStatuItem();
    // The row of that screen status (0 on, 1 off), or null.
    QStandardItem* findItem(const PlanSelectedBtnInfo& key) const override;
};

class CPrePlanDetails : public QWidget {
    Q_OBJECT
public:
    explicit CPrePlanDetails(QWidget* parent = nullptr);

    bool addPrePlan(const TvWallPlanTree& tree, const QVector<AmbixPlanInfo>& scenes, QString& error);
    bool editPrePlan(const TvWallPlanTree& tree, const QVector<AmbixPlanInfo>& scenes, const MainPlanInfo& plan,
                     QString& error);
    void unCheckItem(const PlanSelectedBtnInfo& info);

    CMainTVWallPlanDisPlayDlg* tvWallList() const { return m_tvwallPrePlan; }
    CMainAMBIXPlanDisPlayDlg* ambixList() const { return m_ambixPrePlan; }
    CMainScreenStatuDisPlayDlg* screenList() const { return m_screenPrePlan; }

signals:
    void sgDetilsCheckItem(PlanSelectedBtnInfo planInfo);
    void sgDetilsUnCheckItem(PlanSelectedBtnInfo planInfo);

private:
    QHBoxLayout* m_pLayout;
    CMainTVWallPlanDisPlayDlg* m_tvwallPrePlan;
    CMainAMBIXPlanDisPlayDlg* m_ambixPrePlan;
    CMainScreenStatuDisPlayDlg* m_screenPrePlan;
};
