#pragma once

#include <formkit/FormkitExport.h>

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVector>
#include <QWidget>

class NotifyWidget;

// Receives every toast posted through NotifyManager, before it is shown (and also
// while no area is set). Tests install one to see a page's toasts; the product has none.
class FORMKIT_EXPORT NotifyCapture {
public:
    virtual ~NotifyCapture();
    virtual void OnNotify(const QString& text, int type) = 0;
};

// The process-wide owner of the toasts: stacks them at the top of the area widget,
// slides new ones in and lets each count down and leave by itself.
class FORMKIT_EXPORT NotifyManager : public QObject {
public:
    typedef int MsgType;

    static NotifyManager* instance();
    static void setNotifyArea(QWidget* widget, int left, int top, int width, int height);
    static void addNotify(const QString& text);
    static void addNotify(const QString& text, MsgType type);

    // Installs (or, with null, removes) the capture; the caller keeps ownership.
    static void setCapture(NotifyCapture* capture);
    static NotifyCapture* capture();

    // Live toasts, oldest first (toasts already destroyed are left out).
    QVector<NotifyWidget*> toasts() const;
    QWidget* area() const { return m_pArea; }
    int slideTimerId() const { return m_nSlideTimerId; }

    // Called by a toast at the end of its countdown or when it is destroyed.
    void removeToast(NotifyWidget* toast);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    NotifyManager();
    ~NotifyManager() override;
    void add(const QString& text, MsgType type);
    void pruneDead();

    // Guarded: the area and its toasts may die with a page at any time.
    QVector<QPointer<NotifyWidget>> m_toasts;
    QPointer<QWidget> m_pArea;
    int m_nSlideTimerId = -1;
    QRect m_areaRect;
    NotifyCapture* m_pCapture = nullptr;
};
