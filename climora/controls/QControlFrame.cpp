/*
 * Passes the shared operations on to the title bar, whose title widget holds both waiting flags,
 * so the getters read them from there. Derived constructors fill m_title, which must happen before
 * the title or waiting methods run.
 */
#include "QControlFrame.h"

#include "gauges/QIconTitleButton.h"

QControlFrame::QControlFrame(QWidget* parent) : QFrame(parent) {}

void QControlFrame::Show()
{
    show();
}

void QControlFrame::SetGeometry()
{
    const ComponentConfig& c = componentInfo();
    setGeometry(c.nX, c.nY, c.nWidth, c.nHeight);
}

void QControlFrame::setTitle(const QString& title)
{
    m_strTitle = title;
    m_title.title->setTitle(title);
}

void QControlFrame::showStatusWaiting(bool waiting)
{
    m_title.title->setWaiting(waiting);
}

bool QControlFrame::isStatusWaiting() const
{
    return m_title.title->isWaiting();
}

void QControlFrame::setCommandWaiting(bool waiting)
{
    m_title.title->setCommandWaiting(waiting);
}

bool QControlFrame::isCommandWaiting() const
{
    return m_title.title->isCommandWaiting();
}
