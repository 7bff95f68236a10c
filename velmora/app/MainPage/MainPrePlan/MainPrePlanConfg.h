#pragma once
// The store of the home-page pre-plans: "MainPagePrePlan.xml" in the operator's
// data directory. It keeps no plans in memory: every operation reads the whole
// file, changes the plans and writes the whole file again (through the checked
// write: a write the disk refuses leaves the old file), so the file is the
// only copy. GUI thread only.
//
// A file that cannot be read (damaged, not a regular file, beyond what a file
// may hold: MainPlanText.h) is never written over: every change is refused and
// the file stays as it is, byte for byte, until the operator restores or
// removes it. fileProblem() names the cause, and the log names it once. Nor
// does the store write plans beyond those bounds: such a change fails.
#include "MainPlanRecords.h"

#include <QObject>
#include <QString>
#include <QVector>

class CMainPrePlanConfg : public QObject {
public:
    // The file in the operator's data directory; without one the store has no
    // file and every operation fails.
    explicit CMainPrePlanConfg(QObject* parent = nullptr);
    // The file at that path (tests and tools).
    CMainPrePlanConfg(const QString& path, QObject* parent);

    QString filePath() const { return m_strPath; }

    // False for an empty path; true when something exists at the path, whatever
    // it holds; otherwise writes an empty plan file and answers whether it could.
    bool initMainPageConfg(const QString& path);

    bool getAllMainPlanInfo(QVector<MainPlanInfo>& plans, QString& error);
    // The first plan of that name; its lists are appended to record's lists.
    bool getOneMainPlanInfo(const QString& name, MainPlanInfo& record, QString& error);
    bool isMainPlanExist(const QString& name);
    // kind 1: the scene modes; any other kind: the TV-wall pre-plans.
    bool isSubPlanExist(const QString& name, int kind);
    // Replaces a stored plan of that name, or adds one; either way it becomes the last plan.
    bool addOneMainPagePlan(const QString& name, const QVector<TvWallPlanInfo>& tvWallPlans,
                            const QVector<AmbixPlanInfo>& ambixPlans, int screenStatus);
    // Rewrites the named plan in place, keeping its name and its place.
    bool modifyOneMainPagePlan(const QString& name, const QVector<TvWallPlanInfo>& tvWallPlans,
                               const QVector<AmbixPlanInfo>& ambixPlans, int screenStatus, QString& error);
    bool modifyScreenStatus(const QString& name, int screenStatus, QString& error);
    bool modifyMainPlanName(const QString& newName, const QString& oldName, QString& error);
    bool deleteOneMainPagePlan(const QString& name);
    bool deleteSubPlans(const QString& name, int kind);

    // Why the file could not be read at the last operation; empty when it could
    // (or when it is merely missing).
    QString fileProblem() const { return m_strProblem; }
    // Whether the system failed that read (no right, a disk fault), and its
    // errno then: the file may well be whole, and the next read may work.
    bool readFailed() const { return m_nReadError >= 0; }
    int readError() const { return m_nReadError; }
    // Whether the last change was refused because the file could not hold the
    // plans it would make (MainPlanText.h); nothing was written then.
    bool beyondBounds() const { return m_bBeyondBounds; }
    // Why the last change was not written (the disk is full, ...); empty when
    // it was, or when it failed before writing.
    QString writeProblem() const { return m_strWriteProblem; }

private:
    enum class Load {
        Ok,
        NoPath,
        Missing,
        Damaged
    };
    Load load(QVector<MainPlanInfo>* plans);
    // The texts an operation on one named plan reports: no name (or no file), a file
    // that cannot be read, and (after the name) no plan of that name.
    struct NamedTexts {
        const char* empty;
        const char* unreadable;
        const char* missing;
    };
    // Loads the plans and finds the named one: its index, or -1 with the error set.
    int loadNamed(const QString& name, QVector<MainPlanInfo>* plans, QString& error, const NamedTexts& texts);
    bool write(const QVector<MainPlanInfo>& plans);
    static int find(const QVector<MainPlanInfo>& plans, const QString& name);
    // Loads the plans and finds the named one: its index, or -1 when the file
    // cannot be read or holds no plan of that name.
    int loadAndFind(const QString& name, QVector<MainPlanInfo>* plans);

    QString m_strPath;
    QString m_strProblem;
    int m_nReadError = -1;
    QString m_strLoggedProblem; // the cause the log last named
    bool m_bBeyondBounds = false;
    QString m_strWriteProblem;
};
