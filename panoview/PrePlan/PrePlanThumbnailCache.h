#pragma once

// The plan records of one wall as the service last reported them, one list
// per plan type (1 video, 2 additional, 3 combined), in the order they were
// added. The wall's plan panel owns it and refills it from every plan list;
// its pages keep it in step with confirmed answers. Names are compared
// decoded from the local 8-bit text, control ids as 8-bit text; every
// lookup and change acts on the first match. GUI thread only.

#include <services/tvwall/PrePlanRecords.h>

#include <QString>
#include <QStringList>
#include <QVector>

class CPrePlanCache {
public:
    CPrePlanCache() = default;
    ~CPrePlanCache();

    void clearAll();
    void addPrePlan(int type, const Panolink::PrePlanInfo_t& info);
    // For a plan list answer the caller owns: its windows are not copied.
    void addPrePlan(int type, Panolink::PrePlanInfo_t&& info);
    void getPrePlans(int type, QVector<Panolink::PrePlanInfo_t>& out) const;
    // Appends video, then additional, then combined plans to out.
    void getAllPrePlans(QVector<Panolink::PrePlanInfo_t>& out) const;
    // False for an empty name or another type; true otherwise, found or not.
    bool removePrePlan(int type, const QString& name);
    void renamePrePlan(int type, const QString& oldName, const QString& newName);
    void changePrePlanCtrID(int type, const QString& oldCtrID, const QString& newCtrID);
    // The entry keeps its name, control id, type and part names.
    void replacePrePlanContent(const QString& name, const QString& ctrID, int type,
                               const Panolink::PrePlanInfo_t& info);
    bool findPrePlan(int type, const QString& name, Panolink::PrePlanInfo_t& out) const;
    // By name and control id; false when either is empty.
    bool findPrePlan(int type, const QString& name, const QString& ctrID, Panolink::PrePlanInfo_t& out) const;
    // The first plan of that name among video, then additional, then combined plans.
    bool findPrePlanInAll(const QString& name, Panolink::PrePlanInfo_t& out) const;
    void getVideoAndAddtionNames(QStringList& videoNames, QStringList& addtionNames) const;

private:
    QVector<Panolink::PrePlanInfo_t>* List(int type);
    const QVector<Panolink::PrePlanInfo_t>* List(int type) const;

    QVector<Panolink::PrePlanInfo_t> m_video;
    QVector<Panolink::PrePlanInfo_t> m_addtion;
    QVector<Panolink::PrePlanInfo_t> m_combine;
};

// The cache's comparison of a stored name with a shown one.
bool SamePlanName(const std::string& stored, const QString& name);
