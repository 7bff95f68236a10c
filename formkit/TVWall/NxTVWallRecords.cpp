/*
 * Lets StructScaleRect travel in queued signals under its qualified name.
 */
#include <formkit/TVWall/NxTVWallRecords.h>

namespace NXGUI {

void RegisterWallMetaTypes()
{
    static const int id = qRegisterMetaType<StructScaleRect>("NXGUI::StructScaleRect");
    Q_UNUSED(id);
}

} // namespace NXGUI
