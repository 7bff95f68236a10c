#pragma once

// The tour plan chooser: a small frameless dialog listing every plan of the
// wall as a tile with a check box; "OK" hands the checked plans to the tour
// editor. The last tile added stands on top. GUI thread only.

#include <services/tvwall/PrePlanRecords.h>

#include <QDialog>
#include <QString>
#include <QVector>

class CPlanTourThumbNailDlg;
class QBoxLayout;
class QPushButton;
class QScrollArea;

class CPlanTourSelectorDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPlanTourSelectorDlg(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CPlanTourSelectorDlg() override;

    // One tile per plan. The same number of plans as shown only refreshes
    // the tiles and keeps their checks.
    bool setPlans(const QVector<Panolink::PrePlanInfo_t>& plans, QString& error);
    // Appends the checked plans in tile order and unchecks them.
    void takeCheckedPlans(QVector<Panolink::PrePlanInfo_t>& out);

    const QVector<CPlanTourThumbNailDlg*>& tiles() const { return m_tiles; }
    QPushButton* okButton() const { return m_pOkBtn; }
    QPushButton* cancelButton() const { return m_pCancelBtn; }

signals:
    void sgBtnOKClicked();

public slots:
    void sltBtnCancelCliced();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void clearTiles();

    // The plans the tiles show (shared with the caller's list until one of them changes).
    QVector<Panolink::PrePlanInfo_t> m_plans;
    QVector<CPlanTourThumbNailDlg*> m_tiles;
    QBoxLayout* m_pTileLayout = nullptr;
    QScrollArea* m_pScrollArea = nullptr;
    QWidget* m_pTileContainer = nullptr;
    QPushButton* m_pOkBtn = nullptr;
    QPushButton* m_pCancelBtn = nullptr;
};
