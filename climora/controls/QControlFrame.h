#pragma once

// What the six device controls share as widgets: the frame placed where the
// layout says, the title bar with its title, and the bound and online marks
// the panel sets.

#include "ControlParts.h"
#include "QControlComWidget.h"

#include <QFrame>
#include <QString>

class QControlFrame : public QFrame, public QControlComWidget {
    Q_OBJECT
public:
    explicit QControlFrame(QWidget* parent = nullptr);

    void Show() override;
    void SetGeometry() override;
    void setTitle(const QString& title) override;
    void showStatusWaiting(bool waiting) override;
    bool isStatusWaiting() const;
    void setCommandWaiting(bool waiting) override;
    bool isCommandWaiting() const;

    bool isOnline() const { return m_bOnline; }
    bool isBinded() const { return m_bBinded; }

protected:
    QString m_strTitle;
    bool m_bBinded = false;
    bool m_bOnline = false;
    ControlTitleBar m_title;
};
