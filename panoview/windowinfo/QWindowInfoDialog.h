#pragma once

// The window information dialog of a device wall's window: its id, control
// number, position and size in pixels of its screen block. OK moves the
// window (on the wall, or on the canvas only in scene preview); a locked
// window, odd coordinates or a rectangle past the screen move nothing.

#include <formkit/TVWall/NxTVWallRecords.h>
#include <formkit/dialogs/NxCustomDialog.h>

#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
namespace Panolink {
class ITVWall;
}

class QWindowInfoDialog : public NXGUI::NxCustomDialog {
    Q_OBJECT
public:
    // parent: the wall canvas, which gives the screen's size and moves the
    // window locally in scene preview.
    QWindowInfoDialog(long devId, QString compositeId, int windowId, QString name, NXGUI::StructScaleRect rect,
                      Panolink::ITVWall* pTvWall, bool locked, bool scenePreview, QWidget* parent = nullptr);

    QLabel* WindowIdLabel() const { return m_pWndIdLabel; }
    QLabel* ControlIdLabel() const { return m_pControlIdLabel; }
    QLineEdit* LeftEdit() const { return m_pLeftLineEdit; }
    QLineEdit* TopEdit() const { return m_pTopLineEdit; }
    QLineEdit* WidthEdit() const { return m_pWidthLineEdit; }
    QLineEdit* HeightEdit() const { return m_pHeightLineEdit; }
    int ScreenWidth() const { return m_iScreenWidth; }
    int ScreenHeight() const { return m_iScreenHeight; }

private slots:
    void sltOnSureBtnClicked();
    void sltOnCancelBtnClicked();

private:
    void BuildForm();
    // The window the dialog was opened for is still on the canvas under its id.
    bool WindowStillShown() const;

    Panolink::ITVWall* m_pTvWall;
    bool m_bLocked;
    bool m_bScenePreview;
    long m_lDevId;
    QString m_strCompositeId;
    int m_iWindowId;
    // The canvas window the dialog is about, when the canvas showed it: a
    // window closed while the dialog is open leaves its id to another.
    QPointer<QObject> m_pWindow;
    bool m_bOnCanvas = false;
    int m_iScreenWidth = 0;
    int m_iScreenHeight = 0;
    QLabel* m_pWndIdLabel = nullptr;
    QLabel* m_pControlIdLabel = nullptr;
    QLineEdit* m_pLeftLineEdit = nullptr;
    QLineEdit* m_pTopLineEdit = nullptr;
    QLineEdit* m_pWidthLineEdit = nullptr;
    QLineEdit* m_pHeightLineEdit = nullptr;
};
