#pragma once

// One window of a graphics-view wall screen: keeps its rectangle as fractions
// of its screen and lays itself out from it, carries a title bar with picture
// buttons, maximises, restores and snaps itself to the screen's split cells.
// Kit-internal; exported for the tests.
#include <formkit/FormkitExport.h>
#include <formkit/TVWall/NxElidedTextLine.h>
#include <formkit/TVWall/NxTVWallRecords.h>

#include <QGraphicsWidget>
#include <QVariant>

class QGraphicsPixmapItem;
class QGraphicsScene;

namespace NXGUI {

// The topmost visible item of the scene at a scene point (null for none).
FORMKIT_EXPORT QGraphicsItem* TopItemAt(const QGraphicsScene* scene, const QPointF& scenePos);

class NxTVWallNormalTitleItem;

class FORMKIT_EXPORT NxTVWallNormalWindow : public QGraphicsWidget {
    Q_OBJECT
public:
    // Ids of the title buttons (item data key 100), rightmost first.
    enum ButtonId {
        kCloseBtn = 0,
        kMaxBtn = 1,
        kVolumeBtn = 2,
        kSelfAdaptionBtn = 3,
        kLockBtn = 4,
        kPtzBtn = 5,
        kMeetingBtn = 6,
        kCircleBtn = 7,
    };

    NxTVWallNormalWindow(QGraphicsItem* screen, bool bTitleShow, bool bInteractive, bool bShowAudioBtn);
    ~NxTVWallNormalWindow() override;

    void SetTitle(const QString& title);
    void SetContentText(const QString& text);
    QString GetContentText() const { return m_strContentText; }
    void SetTitleShow(bool show);
    void SetInteractive(bool interactive);
    bool IsInteractive() const { return m_struScale.bInteractive; }
    void SetScale(const StructScaleRect& scale);
    StructScaleRect GetScale() const { return m_struScale; }
    void SetScalePrecision(double precision);
    void SetUserData(const QVariant& data);
    QVariant GetUserData() const;
    // Without a volume button the state is still kept.
    void SetVolumeBtnStatus(bool on);
    bool GetVolumeBtnStatus() const { return m_bVolumeOn; }
    // False swallows the next mouse release (the end of a drag is no click).
    void SetReleaseValid(bool valid);
    bool IsInTitle(const QPointF& point) const;
    bool IsMax() const { return m_bMax; }
    bool IsSelfAdaption() const { return m_bSelfAdaption; }

    void Maximize();
    void Restore();
    void SelfAdaption();

    NxTVWallNormalTitleItem* TitleItem() const { return m_pTitleItem; }
    // The title button with that id, or null.
    QGraphicsPixmapItem* Button(ButtonId id) const;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void SignalCloseBtnClicked();
    void SignalAudioBtnClicked();
    void SignalGeoChanged(NXGUI::StructScaleRect struScale);
    void SignalDoubleClickedSelectedChanged();

private slots:
    void OnGeometryChanged();

protected:
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    // By value: restore passes the rectangle that this replaces.
    void UpdateScale(StructScaleRect scale, bool bMax, bool bSelfAdaption);
    void SetMaxBtnStatus(bool showMax);
    void SetSelfAdaptionBtnStatus(bool showSelfAdaption);
    void UpdateTitleVisibility();
    QGraphicsPixmapItem* AddButton(ButtonId id, const char* picture, const char* toolTip);

    NxTVWallNormalTitleItem* m_pTitleItem;
    StructScaleRect m_struScale;
    StructScaleRect m_struOldScale;
    double m_dPrecision = 0.0;
    QString m_strContentText;
    NxElidedTextLine m_contentLine;
    bool m_bMax = false;
    bool m_bSelfAdaption = false;
    bool m_bVolumeOn = false;
    QGraphicsPixmapItem* m_pCircleBtn = nullptr;
    QGraphicsPixmapItem* m_pMeetingBtn = nullptr;
    QGraphicsPixmapItem* m_pPtzBtn = nullptr;
    QGraphicsPixmapItem* m_pLockBtn = nullptr;
    QGraphicsPixmapItem* m_pSelfAdaptionBtn = nullptr;
    QGraphicsPixmapItem* m_pVolumeBtn = nullptr;
    QGraphicsPixmapItem* m_pMaxBtn = nullptr;
    QGraphicsPixmapItem* m_pCloseBtn = nullptr;
    bool m_bTitleShow;
    bool m_bReleaseValid = true;
    bool m_bShowAudioBtn;
};

} // namespace NXGUI
