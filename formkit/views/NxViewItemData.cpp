#include "NxViewItemData.h"

#include <QVector>

namespace NXGUI {

void RegisterViewItemTypes()
{
    qRegisterMetaType<ItemPixmapValue>("NXGUI::ItemPixmapValue");
    qRegisterMetaType<QList<NxVariantMap>>("QList<NXGUI::NxVariantMap>");
    qRegisterMetaType<struTreeViewData::NxItemDataRole>("NXGUI::struTreeViewData::NxItemDataRole");
    qRegisterMetaType<QVector<int>>("QVector<int>");
    // The header's signals carry it; queued connections need it by name.
    qRegisterMetaType<Qt::CheckState>("Qt::CheckState");
}

} // namespace NXGUI
