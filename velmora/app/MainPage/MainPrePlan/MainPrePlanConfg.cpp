/*
 * Keeps the pre-plans in one XML file by reading all of them, editing the list and writing all of
 * them back. A change passes through load, find and write, and stops before write unless load
 * answered Ok, which is what protects an unreadable file. Only initMainPageConfg writes without
 * loading, to create an empty file. load and write record why they failed in members that later
 * operations overwrite, so the accessors must be asked before the next operation.
 */
#include "MainPrePlanConfg.h"

#include "MainPlanText.h"
#include "StartupSteps.h"

#include <foundation/Log.h>
#include <formkit/base/NxSavedFile.h>
#include <toolgrain/RegularFile.h>

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

const char kFileName[] = "MainPagePrePlan.xml";

// An empty directory gives an empty path rather than "/MainPagePrePlan.xml", which would point at
// the root of the file system.
QString StorePath()
{
    const QString dir = GetUserDataPath();
    return dir.isEmpty() ? QString() : dir + "/" + kFileName;
}

} // namespace

CMainPrePlanConfg::CMainPrePlanConfg(QObject* parent) : CMainPrePlanConfg(StorePath(), parent) {}

CMainPrePlanConfg::CMainPrePlanConfg(const QString& path, QObject* parent) : QObject(parent), m_strPath(path)
{
    NXGUI::RemoveSaveLeftovers(m_strPath);
    // A failure here is only logged: the object stays usable and its operations report failure
    // themselves.
    if (!initMainPageConfg(m_strPath))
        Foundation::Log(Foundation::LogLevel::Warning, "initMainPageConfg failed\n");
}

bool CMainPrePlanConfg::initMainPageConfg(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // exists() follows links and is false for a link whose target is gone; isSymLink() catches
    // that case, so no empty file is written over the link.
    if (info.exists() || info.isSymLink())
        return true;
    return write(QVector<MainPlanInfo>());
}

// Missing leaves no problem text, yet callers go on only with Ok: a file removed while the program
// runs is not created again by the next change.
CMainPrePlanConfg::Load CMainPrePlanConfg::load(QVector<MainPlanInfo>* plans)
{
    plans->clear();
    m_strProblem.clear();
    m_nReadError = -1;
    m_bBeyondBounds = false;
    if (m_strPath.isEmpty())
        return Load::NoPath;
    std::string text;
    const UTIL::RegularFileResult read =
        UTIL::ReadRegularFile(QFile::encodeName(m_strPath).toStdString(), kMainPlanFileMaxBytes, &text);
    if (read.status == UTIL::FileRead::Missing)
        return Load::Missing;
    QString problem;
    // These three errno values concern the path itself and leave m_nReadError at -1, though the
    // result is still Damaged; EACCES, for one, is kept and makes readFailed() true.
    if (read.status == UTIL::FileRead::Failed && read.error != ENOENT && read.error != ENOTDIR && read.error != ELOOP)
        m_nReadError = read.error;
    if (read.status != UTIL::FileRead::Ok)
        problem = QString::fromLocal8Bit(read.reason.c_str());
    else if (ParseMainPlansText(text.data(), text.size(), kFileName, plans, &problem))
        return Load::Ok;
    // A parse that fails partway could leave some plans in the list; callers must not see part of
    // a file.
    plans->clear();
    m_strProblem = problem;
    // The file is read again at every operation, so only a change of cause is logged: causes A, A,
    // B, A give three lines.
    if (problem != m_strLoggedProblem) {
        m_strLoggedProblem = problem;
        Foundation::Log(Foundation::LogLevel::Error,
                        "[ERR][CMainPrePlanConfg] %s cannot be read (%s); it is left as it is and no change is made",
                        QFile::encodeName(m_strPath).constData(), problem.toLocal8Bit().constData());
    }
    return Load::Damaged;
}

bool CMainPrePlanConfg::write(const QVector<MainPlanInfo>& plans)
{
    m_bBeyondBounds = false;
    m_strWriteProblem.clear();
    if (m_strPath.isEmpty())
        return false;
    // The store writes no file that it would refuse to read.
    QString beyond = MainPlansBeyondBounds(plans);
    // Printed only once the plans pass, and measured afterwards because the byte count is known
    // only from the text; exactly kMainPlanFileMaxBytes still passes.
    const QByteArray text = beyond.isEmpty() ? PrintMainPlans(plans) : QByteArray();
    if (beyond.isEmpty() && static_cast<std::size_t>(text.size()) > kMainPlanFileMaxBytes)
        beyond = QString("the file would take %1 bytes, more than %2").arg(text.size()).arg(kMainPlanFileMaxBytes);
    if (!beyond.isEmpty()) {
        m_bBeyondBounds = true;
        Foundation::Log(Foundation::LogLevel::Error, "[ERR][CMainPrePlanConfg] %s is not written: %s",
                        QFile::encodeName(m_strPath).constData(), beyond.toLocal8Bit().constData());
        return false;
    }
    return NXGUI::WriteWholeFile(m_strPath, text, &m_strWriteProblem);
}

// The match is exact and case-sensitive; among duplicates the first wins, so a change or deletion
// touches that one alone.
int CMainPrePlanConfg::find(const QVector<MainPlanInfo>& plans, const QString& name)
{
    for (int i = 0; i < plans.size(); ++i) {
        if (plans[i].mainPlanName == name)
            return i;
    }
    return -1;
}

bool CMainPrePlanConfg::getAllMainPlanInfo(QVector<MainPlanInfo>& plans, QString& error)
{
    // load clears its target, so it gets a list of its own: the caller's plans survive a failure
    // and are added to on success.
    QVector<MainPlanInfo> stored;
    const Load result = load(&stored);
    if (result == Load::NoPath) {
        error = "file path is empty";
        return false;
    }
    if (result != Load::Ok) {
        error = "Prase xml failed";
        return false;
    }
    plans += stored;
    return true;
}

int CMainPrePlanConfg::loadNamed(const QString& name, QVector<MainPlanInfo>* plans, QString& error,
                                 const NamedTexts& texts)
{
    // Checked before load, so an empty name touches no file and leaves fileProblem() as the
    // previous operation set it.
    if (name.isEmpty() || m_strPath.isEmpty()) {
        error = texts.empty;
        return -1;
    }
    if (load(plans) != Load::Ok) {
        error = texts.unreadable;
        return -1;
    }
    const int i = find(*plans, name);
    if (i < 0)
        error = name + texts.missing;
    return i;
}

bool CMainPrePlanConfg::getOneMainPlanInfo(const QString& name, MainPlanInfo& record, QString& error)
{
    QVector<MainPlanInfo> plans;
    const int i = loadNamed(name, &plans, error, {"Empty input params", "Prase xml failed", " not exist"});
    if (i < 0)
        return false;
    // Name and status are overwritten but the lists grow: a record filled twice from a plan with
    // two TV-wall entries holds four.
    record.mainPlanName = plans[i].mainPlanName;
    record.screenStatus = plans[i].screenStatus;
    record.tvWallPlans += plans[i].tvWallPlans;
    record.ambixPlans += plans[i].ambixPlans;
    return true;
}

int CMainPrePlanConfg::loadAndFind(const QString& name, QVector<MainPlanInfo>* plans)
{
    return load(plans) == Load::Ok ? find(*plans, name) : -1;
}

// False also when the file could not be read, so it does not prove that the name is free.
bool CMainPrePlanConfg::isMainPlanExist(const QString& name)
{
    QVector<MainPlanInfo> plans;
    return loadAndFind(name, &plans) >= 0;
}

bool CMainPrePlanConfg::isSubPlanExist(const QString& name, int kind)
{
    QVector<MainPlanInfo> plans;
    const int i = loadAndFind(name, &plans);
    if (i < 0)
        return false;
    return kind == 1 ? !plans[i].ambixPlans.isEmpty() : !plans[i].tvWallPlans.isEmpty();
}

bool CMainPrePlanConfg::addOneMainPagePlan(const QString& name, const QVector<TvWallPlanInfo>& tvWallPlans,
                                           const QVector<AmbixPlanInfo>& ambixPlans, int screenStatus)
{
    QVector<MainPlanInfo> plans;
    if (load(&plans) != Load::Ok || name.isEmpty())
        return false;
    const int i = find(plans, name);
    // Stored plans A, B, C and a new A give B, C, A.
    if (i >= 0)
        plans.remove(i);
    MainPlanInfo plan;
    plan.mainPlanName = name;
    plan.screenStatus = screenStatus;
    plan.tvWallPlans = tvWallPlans;
    plan.ambixPlans = ambixPlans;
    plans.append(plan);
    return write(plans);
}

// The given lists replace the stored ones whole. When the write fails, error stays untouched;
// beyondBounds() and writeProblem() tell why.
bool CMainPrePlanConfg::modifyOneMainPagePlan(const QString& name, const QVector<TvWallPlanInfo>& tvWallPlans,
                                              const QVector<AmbixPlanInfo>& ambixPlans, int screenStatus,
                                              QString& error)
{
    QVector<MainPlanInfo> plans;
    if (load(&plans) != Load::Ok) {
        error = m_strPath + " is empty";
        return false;
    }
    const int i = find(plans, name);
    if (i < 0) {
        error = "can not find plan" + name;
        return false;
    }
    plans[i].screenStatus = screenStatus;
    plans[i].tvWallPlans = tvWallPlans;
    plans[i].ambixPlans = ambixPlans;
    return write(plans);
}

bool CMainPrePlanConfg::modifyScreenStatus(const QString& name, int screenStatus, QString& error)
{
    QVector<MainPlanInfo> plans;
    const int i = loadNamed(name, &plans, error, {"Empty inputs", "Parse xml failed", "is not exist"});
    if (i < 0)
        return false;
    plans[i].screenStatus = screenStatus;
    return write(plans);
}

bool CMainPrePlanConfg::modifyMainPlanName(const QString& newName, const QString& oldName, QString& error)
{
    if (newName.isEmpty()) {
        error = "Empty inputs";
        return false;
    }
    QVector<MainPlanInfo> plans;
    const int i = loadNamed(oldName, &plans, error, {"Empty inputs", "Prase xml failed", "is not exist"});
    if (i < 0)
        return false;
    // The plan being renamed is in this list too, so renaming A to A fails as already existing.
    if (find(plans, newName) >= 0) {
        error = newName + "already exist";
        return false;
    }
    plans[i].mainPlanName = newName;
    return write(plans);
}

bool CMainPrePlanConfg::deleteOneMainPagePlan(const QString& name)
{
    QVector<MainPlanInfo> plans;
    if (load(&plans) != Load::Ok)
        return false;
    // A name that is not stored is no failure: the same plans are written again and the result is
    // that of the write.
    const int i = find(plans, name);
    if (i >= 0)
        plans.remove(i);
    return write(plans);
}

bool CMainPrePlanConfg::deleteSubPlans(const QString& name, int kind)
{
    if (name.isEmpty() || m_strPath.isEmpty())
        return false;
    QVector<MainPlanInfo> plans;
    const int i = loadAndFind(name, &plans);
    if (i < 0)
        return false;
    // Reads kind as isSubPlanExist does. A list that is already empty returns false without a
    // write, unlike an unknown name in deleteOneMainPagePlan.
    if (kind == 1) {
        if (plans[i].ambixPlans.isEmpty())
            return false;
        plans[i].ambixPlans.clear();
    } else {
        if (plans[i].tvWallPlans.isEmpty())
            return false;
        plans[i].tvWallPlans.clear();
    }
    return write(plans);
}
