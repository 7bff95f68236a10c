#pragma once
// The three choice lists of the pre-plan edit dialog, side by side: the TV-wall
// pre-plans of the online walls (one per wall at most), the scene modes of the
// online controllers (one at most) and the screen switch (one at most). Every
// choice and every withdrawn choice goes out as a PlanSelectedBtnInfo, also
// when the lists change a row themselves. The TV-wall list shows a row per
// device with its walls and their pre-plans below; a device's walls are read
// when the operator first opens its row, so that a room of many devices does
// not wait for every wall and pre-plan list before the dialog shows. A stored
// choice on a device whose lists could not be read (offline, or refusing the
// read) has no row to check: it goes out as an unread choice, so that the
// dialog keeps it as it was; one on a device still being read goes out as a
// waiting choice and is checked, or told unread, when the read ends. The
// scene list reads each controller on the pool as the dialog shows, a row
// saying so standing for its scene modes until they come.
#include "DeviceReads.h"
#include "MainPlanRecords.h"

#include <QFrame>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <memory>
#include <vector>

namespace Foundation {
class TaskPool;
}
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
    // The text of a row or a chip while what it names (a device by its name, a
    // controller, a chosen plan) is being read.
    static QString readingText(const QString& what);
    // A waiting stored choice the operator withdrew: not checked when its device answers.
    void withdrawWaiting(const PlanSelectedBtnInfo& key);

signals:
    void sgCheckItem(PlanSelectedBtnInfo planInfo);
    void sgUnCheckItem(PlanSelectedBtnInfo planInfo);
    // A stored choice whose device could not be read.
    void sgUnreadItem(PlanSelectedBtnInfo planInfo);
    // A stored choice whose device is being read: checked, or told unread,
    // when the read ends; withdrawn (sgUnCheckItem) when it is gone.
    void sgWaitingItem(PlanSelectedBtnInfo planInfo);
    // A device could not be read.
    void sgReadFailed(QString error);

public slots:
    void sltItemChanged(QStandardItem* item);

protected:
    // model: the list's model, a plain one when null.
    CMainPlanDisplayBase(const QString& title, int planType, QAbstractItemView* view, QWidget* parent,
                         QStandardItemModel* model = nullptr);
    // A checkable row holding its choice; null when it cannot be made.
    QStandardItem* makeRow(const QString& text, const PlanSelectedBtnInfo& record) const;
    // The check rule of the list for a row whose check state changed. By default the
    // list holds one choice at most: a new check unchecks the other rows.
    virtual void applyCheckRule(QStandardItem* item);
    static PlanSelectedBtnInfo record(const QStandardItem* item);
    // Unchecks every other checked row under parent (the model's top level when null).
    void uncheckOthers(QStandardItem* parent, QStandardItem* keep);

    int m_nPlanType;
    // The stored choices that waited for the read of that device. A read that
    // failed tells them unread, and tells the failure: none are left then.
    QVector<PlanSelectedBtnInfo> endWaiting(const QString& devIP, bool read, const QString& error);

    // Stored choices waiting for their device's read, by device address.
    QMap<QString, QVector<PlanSelectedBtnInfo>> m_waiting;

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
    ~CMainTVWallPlanDisPlayDlg() override;
    // Reads the walls of devices left to read (TvWallDevInfo::wallsToRead).
    void setDeviceReader(TvWallDeviceReader reader) { m_reader = std::move(reader); }
    // With a pool the reader runs there (it must then need nothing of the GUI
    // thread): a device row says it is being read, stays closed meanwhile and
    // opens with its walls once they come; a failure is told as ever. The rows
    // asked for in one turn of the GUI thread are read in one pool call, and
    // so are the devices of an edited plan's stored choices. Without a pool,
    // a row is read as it opens. A null pool lets go of the last one (reads
    // under way are forgotten).
    void setReadPool(Foundation::TaskPool* pool);
    bool isDeviceReading(const QString& devIP) const;
    bool addTVWallPrePlan(const TvWallPlanTree& tree);
    // Reads the devices of the stored choices that are left to read, then checks
    // them; a choice on a device without a row, or whose walls could not be
    // read, or on a wall the device lists without its pre-plans (disabled, or
    // not read), goes out with sgUnreadItem. With a pool the devices are read
    // there and their choices go out with sgWaitingItem meanwhile. True when
    // every choice was checked (one still being read is not yet).
    bool editTVWallPrePlan(const TvWallPlanTree& tree, const QVector<TvWallPlanInfo>& plans, Qt::CheckState state);
    QStandardItem* findItem(const PlanSelectedBtnInfo& key) const override;
    // The row of the device of that address, or null.
    QStandardItem* deviceRow(const QString& devIP) const;
    // Whether the walls of the device of that address were read.
    bool isDeviceRead(const QString& devIP) const;
    // Reads the walls of a device row left to read and adds them below it;
    // true when they are there (false too while they are read on the pool,
    // when there is one and onPool). A failure is told with sgReadFailed.
    bool readDevice(QStandardItem* device, bool onPool = true);

signals:
    // The walls of the device of that address were read after its row opened.
    void sgDeviceRead(QString devIP);

protected:
    void applyCheckRule(QStandardItem* item) override;

private slots:
    void sltExpanded(const QModelIndex& index);

private:
    // One device's read ended.
    void takeRead(const DeviceWallsRead& end);
    // Sends the reads asked for in this turn of the GUI thread.
    void sendReads();
    // Checks a stored choice on a device that was read. Without a row, it is
    // told unread when its wall is listed without its pre-plans, else gone.
    enum class StoredChoice { Checked, Unread, Gone };
    StoredChoice checkStoredChoice(QStandardItem* device, const PlanSelectedBtnInfo& key, Qt::CheckState state);
    // Rows no longer wait for the reads of the last pool.
    void forgetReads();
    // The wall rows of the device, each with its pre-plan rows, below row.
    bool appendWalls(QStandardItem* row, const TvWallDevInfo& device);
    // The device's walls read: below its row, told with sgDeviceRead.
    bool takeDevice(QStandardItem* device, const TvWallDevInfo& read);
    // Opens the device row's wall rows that are closed.
    void openWalls(QStandardItem* device);

    TvWallDeviceReader m_reader;
    std::unique_ptr<DeviceWallReads> m_reads;
    std::vector<DeviceWallReads::Request> m_toSend; // asked for in this turn
};

class CMainAMBIXPlanDisPlayDlg : public CMainPlanDisplayBase {
    Q_OBJECT
public:
    CMainAMBIXPlanDisPlayDlg(const QString& title, QWidget* parent);
    ~CMainAMBIXPlanDisPlayDlg() override;
    // Controllers to read when the list is filled, each with reader on the
    // pool (at once here without one; its end still comes from the event
    // loop): a row saying it is being read stands where its scene modes come,
    // and a failure is told with sgReadFailed, the others' scenes staying.
    // That row names the controller by its name in names, else by its address.
    void setControllersToRead(const QStringList& addresses, SceneReader reader,
                              const QMap<QString, QString>& names = {});
    // A null pool lets go of the last one (reads under way are forgotten).
    void setReadPool(Foundation::TaskPool* pool);
    bool isControllerReading(const QString& devIP) const;
    bool addAMBIXPrePlan(const QVector<AmbixPlanInfo>& scenes);
    // Checks the stored choices; a choice on a controller that was not read goes
    // out with sgUnreadItem, one on a controller being read with sgWaitingItem.
    // True when every choice was checked.
    bool editAMBIXPrePlan(const QVector<AmbixPlanInfo>& scenes, const QVector<AmbixPlanInfo>& plans,
                          Qt::CheckState state);
    QStandardItem* findItem(const PlanSelectedBtnInfo& key) const override;

private:
    // A choice row of that scene.
    QStandardItem* sceneRow(const AmbixPlanInfo& scene) const;
    // The row standing for the scenes of a controller being read, or null.
    QStandardItem* readingRow(const QString& devIP) const;
    // Asks for the controllers to read that are not read yet.
    void startReads();
    // One controller's read ended.
    void takeRead(const ControllerScenesRead& end);
    void forgetReads();

    // The controllers whose scene modes were read (those without any too);
    // until controllers to read are given, those that the scene list names.
    QStringList m_readControllers;
    bool m_readControllersGiven = false;
    QStringList m_toRead;
    QMap<QString, QString> m_names; // the controllers' names by address
    SceneReader m_reader;
    std::unique_ptr<ControllerSceneReads> m_reads;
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
    // Reads a TV-wall device's walls and pre-plans when its row opens.
    void setTvWallDeviceReader(TvWallDeviceReader reader);
    // The controllers whose scene modes the scene list reads, on that pool, as
    // it is filled; names: theirs by address, as the device list shows them.
    void setControllersToRead(const QStringList& addresses, SceneReader reader, Foundation::TaskPool* pool,
                              const QMap<QString, QString>& names = {});

    CMainTVWallPlanDisPlayDlg* tvWallList() const { return m_tvwallPrePlan; }
    CMainAMBIXPlanDisPlayDlg* ambixList() const { return m_ambixPrePlan; }
    CMainScreenStatuDisPlayDlg* screenList() const { return m_screenPrePlan; }

signals:
    void sgDetilsCheckItem(PlanSelectedBtnInfo planInfo);
    void sgDetilsUnCheckItem(PlanSelectedBtnInfo planInfo);
    // A device's walls could not be read when its row opened.
    void sgTvWallReadFailed(QString error);
    // A controller's scene modes could not be read.
    void sgSceneReadFailed(QString error);
    // A stored choice whose device could not be read, in the order of the restored choices.
    void sgDetilsUnreadItem(PlanSelectedBtnInfo planInfo);
    // A stored choice whose device is being read (sgWaitingItem of a list).
    void sgDetilsWaitingItem(PlanSelectedBtnInfo planInfo);
    // A TV-wall device's walls were read after its row opened.
    void sgTvWallDeviceRead(QString devIP);

private:
    QHBoxLayout* m_pLayout;
    CMainTVWallPlanDisPlayDlg* m_tvwallPrePlan;
    CMainAMBIXPlanDisPlayDlg* m_ambixPrePlan;
    CMainScreenStatuDisPlayDlg* m_screenPrePlan;
};
