#include "ProbeControls.h"

#include "config/ComponentTypes.h"
#include "controls/AmbixStatusRecord.h"
#include "controls/ControlTable.h"

#include <algorithm>
#include <cstring>

namespace {

std::vector<ProbeControl*> g_live;

} // namespace

ProbeControl::ProbeControl(int nType, QWidget* parent) : QFrame(parent), m_type(nType)
{
    g_live.push_back(this);
}

ProbeControl::~ProbeControl()
{
    g_live.erase(std::remove(g_live.begin(), g_live.end(), this), g_live.end());
}

void ProbeControl::SetGeometry()
{
    const ComponentConfig& c = componentInfo();
    setGeometry(c.nX, c.nY, c.nWidth, c.nHeight);
}

void ProbeControl::initControl(tagAmbixBaseControl* record)
{
    // The record is of the type the binding names (the panel routes by it).
    const int code = DeviceTypeCode(getDeviceInfo()->type);
    AmbixStatusRecord whole;
    std::memset(&whole, 0, sizeof whole);
    std::memcpy(&whole, record, static_cast<std::size_t>(DeviceRecordSize(code)));
    m_online = code >= 0 && DeviceRecordOnline(code, whole);
    setDeviceExist(true);
    m_records.push_back(std::string(record->DeviceID) + " " + record->DeviceType + " online=" + (m_online ? "1" : "0"));
}

int ProbeControl::ownDeviceType() const
{
    return DeviceTypeCode(GetTypeText(m_type).toLatin1().constData());
}

std::vector<ProbeControl*> LiveProbes()
{
    return g_live;
}

// The factory's table in these tests: a probe for every code with a control.
QControlComWidget* MakeControl(int nType, QWidget* parent)
{
    return nType >= 7 && nType <= 12 ? new ProbeControl(nType, parent) : nullptr;
}
