#pragma once

// The item-data contract of the kit's views: the role numbers through which
// pages put pictures, tool tips, cursors, row heights and editors into cells,
// and the two records those roles carry. Any QAbstractItemModel can hold them.
#include <formkit/FormkitExport.h>

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QVariant>

namespace NXGUI {

// Scopes the role enumeration. A gadget, so the enumeration is registered with
// the meta-type system under "NXGUI::struTreeViewData::NxItemDataRole", the
// name that string-based connections to the views' picture clicks use.
struct FORMKIT_EXPORT struTreeViewData {
    Q_GADGET
public:
    enum NxItemDataRole : int {
        NoPixmapRole = Qt::UserRole + 98,              // 354: the hit test found no picture
        ComboBoxEditorRole = Qt::UserRole + 120,       // 376: the cell edits with a combo box
        ComboBoxItemsRole = Qt::UserRole + 121,        // 377: QList<NxVariantMap>, one map per entry
        ComboBoxCurrentIndexRole = Qt::UserRole + 122, // 378: int, chosen entry
        DateTimeEditorRole = Qt::UserRole + 130,       // 386: QDateTime, the cell edits with a date-time edit
        DateTimeFormatRole = Qt::UserRole + 135,       // 391: QString display format
        RowHeightRole = Qt::UserRole + 136,            // 392: int, applies above 0
        SectionWidthRole = Qt::UserRole + 110,         // 366: header data, initial section width
        HeaderCheckableRole = Qt::UserRole + 111,      // 367: header data of section 0, the box reacts to clicks
        HeaderCheckedCountRole = Qt::UserRole + 112,   // 368: header data of section 0, checked rows that count as all
        PixmapAlignmentRole = Qt::UserRole + 170,      // 426: Qt::Alignment bits, absent = left
        PixmapRole1 = Qt::UserRole + 180,              // 436..440: ItemPixmapValue
        PixmapRole2 = Qt::UserRole + 181,
        PixmapRole3 = Qt::UserRole + 182,
        PixmapRole4 = Qt::UserRole + 183,
        PixmapRole5 = Qt::UserRole + 184,
        PixmapToolTipRole1 = Qt::UserRole + 210, // 466..470: tool tip of picture n
        PixmapToolTipRole2 = Qt::UserRole + 211,
        PixmapToolTipRole3 = Qt::UserRole + 212,
        PixmapToolTipRole4 = Qt::UserRole + 213,
        PixmapToolTipRole5 = Qt::UserRole + 214,
        HandCursorRole = Qt::UserRole + 220,     // 476: pointing hand over the whole cell
        PixmapEnabledRole1 = Qt::UserRole + 240, // 496..500: bool, picture n active
        PixmapEnabledRole2 = Qt::UserRole + 241,
        PixmapEnabledRole3 = Qt::UserRole + 242,
        PixmapEnabledRole4 = Qt::UserRole + 243,
        PixmapEnabledRole5 = Qt::UserRole + 244,
    };
    Q_ENUM(NxItemDataRole)

    // Picture n (1..5) and its companions.
    static constexpr int PictureCount = 5;
    static constexpr NxItemDataRole PixmapRole(int n) { return NxItemDataRole(PixmapRole1 + n - 1); }
    static constexpr int ToolTipRoleOf(int n) { return PixmapToolTipRole1 + n - 1; }
    static constexpr int EnabledRoleOf(int n) { return PixmapEnabledRole1 + n - 1; }
};

// One cell picture: picture state -> value. The table delegate stores
// QPixmaps under the states, the SVG delegate file paths plus a QSize under
// PixmapSize. Implicitly shared; an absent state reads as an invalid QVariant.
class ItemPixmapValue : public QMap<int, QVariant> {
public:
    enum PixmapState : int {
        PixmapNormal = 0,
        PixmapHover = 1,
        PixmapPressed = 2,
        PixmapDisabled = 3,
        PixmapSize = 4
    };

    using QMap<int, QVariant>::QMap;
    ItemPixmapValue() = default;

    QVariant State(int state) const { return contains(state) ? value(state) : QVariant(); }
    QPixmap Pixmap(int state) const { return qvariant_cast<QPixmap>(State(state)); }
    QString Path(int state) const { return State(state).toString(); }
    // Invalid (QSize()) when absent.
    QSize Size() const { return State(PixmapSize).toSize(); }
};

// One combo-box entry of a cell editor: item-data role -> value.
class NxVariantMap : public QMap<int, QVariant> {
public:
    using QMap<int, QVariant>::QMap;
    NxVariantMap() = default;
};

// Registers the view types under their names at once (they also register on
// first use); the views call it, pages need not.
FORMKIT_EXPORT void RegisterViewItemTypes();

} // namespace NXGUI

Q_DECLARE_METATYPE(NXGUI::ItemPixmapValue)
Q_DECLARE_METATYPE(NXGUI::NxVariantMap)
