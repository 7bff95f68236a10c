#pragma once
// Home-page pre-plan files at and beyond what one file may hold, for the tests
// and the benchmark: the largest file the program accepts, and the hostile
// files that once cost it more than a gigabyte; and a plan's entries as text.
#include "MainPage/MainPrePlan/MainPlanText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace HomePlanFiles {

// A name of exactly that many UTF-8 bytes, mostly three-byte characters.
inline QString NameOfBytes(int bytes, int serial)
{
    QString name = QString::number(serial) + ' ';
    int size = name.size(); // ASCII so far
    for (; size + 3 <= bytes; size += 3)
        name += QChar(0x65E9 + size % 64); // CJK ideographs
    for (; size < bytes; ++size)
        name += 'x';
    return name;
}

// The largest file accepted: as many plans as a file may hold, each with a name
// at the bound, and as many short entries as fit below the byte bound (every
// entry an element and three attributes for the parser to make, three texts
// for the reader: the most each byte of a file can cost).
inline QByteArray LargestAccepted()
{
    QVector<MainPlanInfo> plans(kMainPlanMaxPlans);
    for (int i = 0; i < plans.size(); ++i) {
        plans[i].mainPlanName = NameOfBytes(kMainPlanMaxTextBytes, i);
        plans[i].screenStatus = i % 3 - 1;
    }
    const TvWallPlanInfo entry{"10.9.0.1", "Wall 1", "Plan 01"};
    auto size = [&entry](int entries) {
        return PrintMainPlans({MainPlanInfo{"x", -1, QVector<TvWallPlanInfo>(entries, entry), {}}}).size();
    };
    const qint64 line = size(2) - size(1);           // one more entry
    const qint64 wrapper = size(1) - size(0) - line; // the list around the entries
    const qint64 room =
        static_cast<qint64>(kMainPlanFileMaxBytes) - PrintMainPlans(plans).size() - wrapper * plans.size();
    const int perPlan = static_cast<int>(qMin<qint64>(kMainPlanMaxEntries, room / (line * plans.size())));
    for (MainPlanInfo& plan : plans)
        plan.tvWallPlans = QVector<TvWallPlanInfo>(perPlan, entry);
    return PrintMainPlans(plans);
}

// A file of exactly that many bytes: an empty plan "P1", then plans of 1,024
// entries whose names take 300 bytes each (the last plan's name takes up the
// rest), so that a change of a few bytes more passes the byte bound.
inline QByteArray FilledTo(qint64 bytes)
{
    const QString text(300, 'w');
    const TvWallPlanInfo entry{"10.9.0.1", text, text};
    auto size = [&entry](int entries) {
        return PrintMainPlans({MainPlanInfo{"x", -1, QVector<TvWallPlanInfo>(entries, entry), {}}}).size();
    };
    const qint64 line = size(2) - size(1);
    QVector<MainPlanInfo> plans{MainPlanInfo{"P1", -1, {}, {}}};
    while (PrintMainPlans(plans).size() + line * kMainPlanMaxEntries < bytes)
        plans << MainPlanInfo{QString("Full %1").arg(plans.size()), -1,
                              QVector<TvWallPlanInfo>(kMainPlanMaxEntries, entry), {}};
    plans << MainPlanInfo{"Last", -1, QVector<TvWallPlanInfo>(1, entry), {}};
    const qint64 entries = (bytes - PrintMainPlans(plans).size()) / line;
    plans.last().tvWallPlans += QVector<TvWallPlanInfo>(static_cast<int>(entries), entry);
    plans.last().mainPlanName += QString(static_cast<int>(bytes - PrintMainPlans(plans).size()), 'x');
    return PrintMainPlans(plans);
}

// That many plans without entries (100,000 take 5.7 MiB; 60,000 fit within 4 MiB).
inline QByteArray ManyPlans(int count)
{
    QVector<MainPlanInfo> plans(count);
    for (int i = 0; i < plans.size(); ++i)
        plans[i].mainPlanName = QString("Plan %1").arg(i);
    return PrintMainPlans(plans);
}

// One plan whose name takes 15 MiB.
inline QByteArray FifteenMebibyteName()
{
    return "<MainPagePreplan><MainPlan ScreenStatus=\"0\" MainPlanName=\"" + QByteArray(15 * 1024 * 1024, 'n') +
           "\"/></MainPagePreplan>";
}

// The screen status, then "address/wall/pre-plan" per TV-wall entry and
// "address/scene" per scene mode, in the plan's order.
inline QStringList Entries(const MainPlanInfo& plan)
{
    QStringList entries{QString::number(plan.screenStatus)};
    for (const TvWallPlanInfo& e : plan.tvWallPlans)
        entries << e.devIP + "/" + e.tvWallName + "/" + e.tvWallPlanName;
    for (const AmbixPlanInfo& e : plan.ambixPlans)
        entries << e.devIP + "/" + e.planName;
    return entries;
}

} // namespace HomePlanFiles
