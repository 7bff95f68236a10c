#pragma once

// The title bar of a graphics-view wall window: a dark translucent band along
// the window's top with the window's title, holding the window's picture
// buttons, which it lines up from the right and hides when they do not fit.
// Kit-internal; exported for the tests.
#include <formkit/FormkitExport.h>
#include <formkit/TVWall/NxElidedTextLine.h>

#include <QGraphicsWidget>
#include <QIcon>
#include <QList>

class QGraphicsPixmapItem;

namespace NXGUI {

class NxTVWallNormalWindow;

class FORMKIT_EXPORT NxTVWallNormalTitleItem : public QGraphicsWidget {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 24.0;
    static constexpr qreal kButtonGap = 7.0;

    explicit NxTVWallNormalTitleItem(NxTVWallNormalWindow* window);
    ~NxTVWallNormalTitleItem() override;

    void SetTitleShow(bool show);
    bool IsTitleShow() const { return m_bTitleShow; }
    void SetTitle(const QString& title);
    QString GetTitle() const { return m_strTitle; }
    void SetIcon(const QIcon& icon);
    // Takes effect at the next layout (the window's next geometry change).
    void SetInteractive(bool interactive);
    // The first button added is the rightmost.
    void AddButton(QGraphicsPixmapItem* button);
    bool GetButtons(QList<QGraphicsPixmapItem*>& out) const;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private slots:
    void OnGeometryChanged();

private:
    QString m_strTitle;
    NxElidedTextLine m_titleLine;
    QIcon m_icon;
    QList<QGraphicsPixmapItem*> m_lstButtons;
    bool m_bTitleShow = false;
    bool m_bInteractive = true;
};

} // namespace NXGUI
