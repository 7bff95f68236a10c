/*
 * Keeps one wall's plan records in three lists and picks the list by the type number in a single
 * place, List(), which the calls that take a type go through. An unknown type yields a null list,
 * so such a call changes nothing. Lookups walk a list from the front and copy the first match out,
 * while changes edit that entry in place. The lists are implicitly shared Qt vectors: handing one
 * out is cheap, and a later change here leaves the copy handed out as it was.
 */
#include "PrePlanThumbnailCache.h"

#include <utility>

using Panolink::PrePlanInfo_t;

bool SamePlanName(const std::string& stored, const QString& name)
{
    // The stored bytes are decoded rather than the name encoded, and c_str() ends the name at its
    // first zero byte. The comparison is case-sensitive.
    return QString::fromLocal8Bit(stored.c_str()) == name;
}

CPrePlanCache::~CPrePlanCache()
{
    clearAll();
}

QVector<PrePlanInfo_t>* CPrePlanCache::List(int type)
{
    // The cast to const picks the other overload; without it this method would call itself without
    // end. Casting the const away again is sound because this overload runs only on a non-const
    // cache.
    return const_cast<QVector<PrePlanInfo_t>*>(static_cast<const CPrePlanCache*>(this)->List(type));
}

const QVector<PrePlanInfo_t>* CPrePlanCache::List(int type) const
{
    switch (type) {
    case 1:
        return &m_video;
    case 2:
        return &m_addtion;
    case 3:
        return &m_combine;
    default:
        return nullptr;
    }
}

void CPrePlanCache::clearAll()
{
    // Dropped, not cleared: the pages' tiles may still share these lists, and
    // clearing a shared list would first copy every plan of it.
    m_video = QVector<PrePlanInfo_t>();
    m_addtion = QVector<PrePlanInfo_t>();
    m_combine = QVector<PrePlanInfo_t>();
}

void CPrePlanCache::addPrePlan(int type, const PrePlanInfo_t& info)
{
    if (QVector<PrePlanInfo_t>* list = List(type))
        list->append(info);
}

void CPrePlanCache::addPrePlan(int type, PrePlanInfo_t&& info)
{
    // The record is moved from only when the type has a list; otherwise the caller's record stays
    // intact.
    if (QVector<PrePlanInfo_t>* list = List(type))
        list->append(std::move(info));
}

void CPrePlanCache::getPrePlans(int type, QVector<PrePlanInfo_t>& out) const
{
    if (const QVector<PrePlanInfo_t>* list = List(type))
        out = *list;
}

void CPrePlanCache::getAllPrePlans(QVector<PrePlanInfo_t>& out) const
{
    // Room for everything at once: with 2 records already in out and lists of 3, 1 and 2, it
    // reserves 8, and the video plans start at index 2.
    out.reserve(out.size() + m_video.size() + m_addtion.size() + m_combine.size());
    out << m_video << m_addtion << m_combine;
}

bool CPrePlanCache::removePrePlan(int type, const QString& name)
{
    QVector<PrePlanInfo_t>* list = List(type);
    if (name.isEmpty() || !list)
        return false;
    for (int i = 0; i < list->size(); ++i)
        if (SamePlanName(list->at(i).planName, name)) {
            // Removing shifts the later entries down, so the loop must stop here; a second plan of
            // the same name stays.
            list->remove(i);
            break;
        }
    return true;
}

void CPrePlanCache::renamePrePlan(int type, const QString& oldName, const QString& newName)
{
    if (QVector<PrePlanInfo_t>* list = List(type))
        for (PrePlanInfo_t& plan : *list)
            if (SamePlanName(plan.planName, oldName)) {
                // Written in the local 8-bit encoding, the one SamePlanName decodes from.
                plan.planName = newName.toLocal8Bit().toStdString();
                return;
            }
}

void CPrePlanCache::changePrePlanCtrID(int type, const QString& oldCtrID, const QString& newCtrID)
{
    const std::string oldId = oldCtrID.toLocal8Bit().toStdString();
    if (QVector<PrePlanInfo_t>* list = List(type))
        for (PrePlanInfo_t& plan : *list)
            if (plan.ctrlId == oldId) {
                plan.ctrlId = newCtrID.toLocal8Bit().toStdString();
                return;
            }
}

void CPrePlanCache::replacePrePlanContent(const QString& name, const QString& ctrID, int type,
                                          const PrePlanInfo_t& info)
{
    const std::string id = ctrID.toLocal8Bit().toStdString();
    if (QVector<PrePlanInfo_t>* list = List(type))
        for (PrePlanInfo_t& plan : *list)
            if (SamePlanName(plan.planName, name) && plan.ctrlId == id) {
                // Name and id had to match the entry as it stands now, so after a confirmed rename
                // the new name must be passed.
                plan.layout = info.layout;
                plan.scenes = info.scenes;
                plan.hasBackground = info.hasBackground;
                plan.hasCaptions = info.hasCaptions;
                return;
            }
}

bool CPrePlanCache::findPrePlan(int type, const QString& name, PrePlanInfo_t& out) const
{
    const QVector<PrePlanInfo_t>* list = List(type);
    if (name.isEmpty() || !list)
        return false;
    for (const PrePlanInfo_t& plan : *list)
        if (SamePlanName(plan.planName, name)) {
            // out is written only on a match and keeps its old content otherwise.
            out = plan;
            return true;
        }
    return false;
}

bool CPrePlanCache::findPrePlan(int type, const QString& name, const QString& ctrID, PrePlanInfo_t& out) const
{
    const QVector<PrePlanInfo_t>* list = List(type);
    if (name.isEmpty() || ctrID.isEmpty() || !list)
        return false;
    const std::string id = ctrID.toLocal8Bit().toStdString();
    // The id is compared first, which spares decoding the names of plans with another id.
    for (const PrePlanInfo_t& plan : *list)
        if (plan.ctrlId == id && SamePlanName(plan.planName, name)) {
            out = plan;
            return true;
        }
    return false;
}

bool CPrePlanCache::findPrePlanInAll(const QString& name, PrePlanInfo_t& out) const
{
    for (int type : {1, 2, 3})
        if (findPrePlan(type, name, out))
            return true;
    return false;
}

void CPrePlanCache::getVideoAndAddtionNames(QStringList& videoNames, QStringList& addtionNames) const
{
    // Names are appended to what the caller's lists already hold, and combined plans are left out.
    for (const PrePlanInfo_t& plan : m_video)
        videoNames << QString::fromLocal8Bit(plan.planName.c_str());
    for (const PrePlanInfo_t& plan : m_addtion)
        addtionNames << QString::fromLocal8Bit(plan.planName.c_str());
}
