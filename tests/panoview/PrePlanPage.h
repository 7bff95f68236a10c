#pragma once

// The TV-wall page with its plan panels, as the plan and plan-tour tests
// drive it: the shown wall's panel, pages and tiles, its sections opened as
// the operator opens them, and the toasts since a mark.

#include "PageFixture.h"

#include "PrePlan/PrePlanDlg.h"
#include "PrePlan/PrePlanMgr.h"
#include "PrePlan/PrePlanThumbnail.h"

#include <formkit/inputs/FolderBar.h>
#include <formkit/inputs/PicButton.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class PrePlanPage : public PageFixture {
public:
    CTVWallPrePlan* Panel() const { return PrePlanManager() ? PrePlanManager()->currentPrePlan() : nullptr; }
    CPrePlanDlg* Page(int type) const
    {
        CTVWallPrePlan* panel = Panel();
        if (!panel)
            return nullptr;
        return type == 1 ? panel->videoPage() : type == 2 ? panel->addtionPage() : panel->combinePage();
    }
    CPrePlanThumbNailDlg* Tile(int type, const QString& name) const
    {
        if (CPrePlanDlg* page = Page(type))
            for (CPrePlanThumbNailDlg* tile : page->thumbNails())
                if (tile->getPrePlanName() == name)
                    return tile;
        return nullptr;
    }
    bool WaitTiles(int type, const QStringList& names)
    {
        return WaitFor([&] { return Page(type) && Page(type)->getPrePlanNames() == names; });
    }
    void OpenCity()
    {
        OpenPage();
        ASSERT_TRUE(m_devices->AddDevice("City platform", kCityIp, 443, "system", "platform123", 4));
        ASSERT_TRUE(WaitShown());
    }
    void Open(bool platform)
    {
        if (platform)
            OpenCity();
        else
            OpenHall();
    }
    // Edit, type both texts, save.
    void EditTile(CPrePlanThumbNailDlg* tile, const QString& name, const QString& ctrId)
    {
        if (!tile->isEditing())
            QTest::mouseClick(tile->editButton(), Qt::LeftButton);
        ASSERT_TRUE(tile->isEditing());
        tile->nameEdit()->clear();
        QTest::keyClicks(tile->nameEdit(), name);
        tile->ctrIdEdit()->clear();
        QTest::keyClicks(tile->ctrIdEdit(), ctrId);
        QTest::mouseClick(tile->editButton(), Qt::LeftButton);
    }
    // Shows the plan panel and opens one of its sections, as the operator does.
    void OpenSection(const QString& title)
    {
        QTest::mouseClick(m_page->Form().prePlanBtn, Qt::LeftButton);
        for (QPushButton* header : Panel()->folderBar()->findChildren<QPushButton*>())
            if (header->text() == title && !header->isChecked()) // a click on the open one folds it
                QTest::mouseClick(header, Qt::LeftButton);
        QTest::qWait(400); // the sections slide
    }
    void ClearToasts() { m_toastMark = m_toasts.Toasts().size(); }
    QStringList Toasts() const { return m_toasts.Texts().mid(m_toastMark); }
    int m_toastMark = 0;
    bool WaitToast(const QString& text)
    {
        return WaitFor([&] { return Toasts().contains(text); });
    }
};

