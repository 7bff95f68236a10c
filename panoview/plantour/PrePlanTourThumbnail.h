#pragma once

// The tiles of plan tours. CPlanTourThumbNailDlg: one plan in the tour plan
// chooser (check box, miniature, name). CPrePlanTourThumbNailDlg: one plan in
// the tour editor's list (miniature, name, delete, and the order number the
// operator gives by clicking it; numbered tiles make the tour, in their
// numbers' order). GUI thread only.

#include "planlayout/PlanPreviewPicture.h"

#include <services/tvwall/PrePlanRecords.h>

#include <QFrame>
#include <QString>
#include <QWidget>

class CPrePlanTourDlg;
class PicButton;
class QCheckBox;
class QLabel;

// The miniature switches of a plan: windows unless additional, markers unless video.
bool TourMiniatureWindows(const Panolink::PrePlanInfo_t& plan);
bool TourMiniatureBackground(const Panolink::PrePlanInfo_t& plan);
bool TourMiniatureCaptions(const Panolink::PrePlanInfo_t& plan);

class CPlanTourThumbNailDlg : public QWidget {
    Q_OBJECT
public:
    // The tile shows the plan it is given and keeps no copy: the plan must
    // outlive the tile or its next setPlan (the chooser keeps its list for them).
    explicit CPlanTourThumbNailDlg(const Panolink::PrePlanInfo_t& plan, QWidget* parent = nullptr,
                                   Qt::WindowFlags flags = Qt::WindowFlags());

    void setPlan(const Panolink::PrePlanInfo_t& plan);
    bool isChecked() const;
    void setChecked(bool checked);
    Panolink::PrePlanInfo_t plan() const { return *m_plan; }
    QCheckBox* checkBox() const { return m_pCheckBox; }
    QLabel* nameLabel() const { return m_pNameLabel; }
    QLabel* miniatureLabel() const { return m_pLayoutLabel; }

public slots:
    void changeThumbNailAndNameColor(int state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const Panolink::PrePlanInfo_t* m_plan;
    QCheckBox* m_pCheckBox = nullptr;
    QLabel* m_pLayoutLabel = nullptr;
    QLabel* m_pNameLabel = nullptr;
};

class CPrePlanTourThumbNailDlg : public QFrame {
    Q_OBJECT
public:
    // What the editor sorts by number to build the tour.
    struct TourEntry {
        int orderNumber = -1;
        QString name;
        QString ctrId;
    };

    explicit CPrePlanTourThumbNailDlg(CPrePlanTourDlg* owner, QWidget* parent = nullptr,
                                      Qt::WindowFlags flags = Qt::WindowFlags());

    void setPlan(const Panolink::PrePlanInfo_t& plan);
    // New content for the miniature; the name shown stays.
    void updatePlan(const Panolink::PrePlanInfo_t& plan);
    void setPlanName(const QString& name);

    QString planName() const;
    QString ctrId() const;
    int planType() const { return m_plan.planType; }
    QString firstPartName() const;
    QString secondPartName() const;
    bool isNumbered() const { return m_bNumbered; }
    int orderNumber() const { return m_nOrderNumber; }
    // Stores n; shows it when the tile is numbered.
    void setOrderNumber(int n);
    // Numbers the tile n and shows it.
    void setNumbered(int n);
    TourEntry tourEntry() const;
    const Panolink::PrePlanInfo_t& planInfo() const { return m_plan; }

    QLabel* numberLabel() const { return m_pNumberLabel; }
    QLabel* nameLabel() const { return m_pNameLabel; }
    PicButton* deleteButton() const { return m_pDelBtn; }

signals:
    void sgDelTourThumbnail(QString strName);

public slots:
    void sltDelTourThumbnail();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showNumber(int n);
    void showName(const QString& name);

    Panolink::PrePlanInfo_t m_plan;
    PlanPreviewPicture m_miniature;
    bool m_bNumbered = false;
    int m_nOrderNumber = -1;
    bool m_bHovered = false;
    CPrePlanTourDlg* m_pOwner;
    QLabel* m_pLayoutLabel = nullptr;
    QLabel* m_pNameLabel = nullptr;
    PicButton* m_pDelBtn = nullptr;
    QLabel* m_pNumberLabel = nullptr;
};
