#include "QComManagerWidget.h"

#include "QComponentWidget.h"
#include "TileGrid.h"

#include <algorithm>
#include <map>

QComManagerWidget::QComManagerWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName("QComManagerWidget");
    resize(400, 300);
}

QComManagerWidget::~QComManagerWidget() = default;

void QComManagerWidget::ClearRows()
{
    for (QComponentWidget* row : m_vecRows)
        delete row;
    m_vecRows.clear();
}

void QComManagerWidget::Init(const QList<ComponentConfig>* components, const std::vector<AmbixDeviceList>& deviceLists,
                             const std::vector<AmbixDeviceInfo>& controllers)
{
    ClearRows();
    std::map<int, int> typeCounts;
    for (int i = 0; components && i < components->size(); ++i) {
        auto* row = new QComponentWidget(components->at(i), deviceLists, controllers, typeCounts, i, this);
        typeCounts = row->GetTypeCounts();
        row->show();
        m_vecRows.push_back(row);
    }
    LayoutRows();
}

void QComManagerWidget::LayoutRows()
{
    LayOutTiles(this, m_vecRows);
}

void QComManagerWidget::GetOtherSelections(std::vector<AmbixDeviceInfo*>& out, int rowIndex)
{
    for (std::size_t i = 0; i < m_vecRows.size(); ++i) {
        if (static_cast<int>(i) != rowIndex)
            out.push_back(m_vecRows[i]->GetCurrentDevice());
    }
}

void QComManagerWidget::sltUpdateKvmDevice()
{
    std::vector<AmbixDeviceInfo*> bindings;
    for (QComponentWidget* row : m_vecRows)
        bindings.push_back(row->GetBinding());
    emit sgnUpdateKvmControl(bindings);
}

namespace {

// A control holds a binding: the bind byte set, or a device named (a file of
// an earlier version stored a binding whose first read failed as unbound).
bool HoldsBinding(const AmbixDeviceInfo& record)
{
    return record.bBind != 0 || record.ID[0] != '\0';
}

} // namespace

void QComManagerWidget::sltGetKvmControl(std::vector<AmbixDeviceInfo*> vecKvmInfo)
{
    const std::size_t count = std::min(m_vecRows.size(), vecKvmInfo.size());
    for (std::size_t i = 0; i < count; ++i) {
        const AmbixDeviceInfo* bound = vecKvmInfo[i];
        if (!HoldsBinding(*bound))
            continue;
        // A stored binding takes its device back from a row that merely
        // proposed it; a row bound to it earlier keeps it (the selection is refused).
        for (std::size_t r = 0; r < m_vecRows.size(); ++r) {
            const bool boundEarlier = r < i && HoldsBinding(*vecKvmInfo[r]);
            if (r != i && !boundEarlier && m_vecRows[r]->Shows(*bound))
                m_vecRows[r]->ClearChoice();
        }
        // A control bound to "无" shows "无", not a proposal.
        if (bound->ID[0] == '\0')
            m_vecRows[i]->ClearChoice();
        else if (!m_vecRows[i]->SelectDevice(bound))
            m_vecRows[i]->KeepBinding(*bound); // its controller is away: nothing takes its place
    }
}
