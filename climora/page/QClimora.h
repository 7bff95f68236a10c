#pragma once

// The module object of Climora: builds the room-equipment page once, when
// the main window asks for the page "EnvironmentWidget", into the layout it
// hands over, and passes each arriving room-equipment controller on to it.
// Never shown; lives as long as the bus object table that holds it.

#include <foundation/HostEvents.h>
#include <foundation/SvrBusContext.h>
#include <services/devicemgr/DeviceEvents.h>

#include <QPointer>
#include <QWidget>

#include <mutex>

class QAmbixMainWidget;

class QClimora : public QWidget {
    Q_OBJECT
public:
    explicit QClimora(SvrBusContext* pContext, QWidget* parent = nullptr);
    ~QClimora() override;

    QAmbixMainWidget* Page() const { return m_pPage; }

signals:
    void SignalEventListen();

private:
    // GUI thread, inside the main window's publication.
    void onSubModuleEvent(const Panoview::SubModuleEvent& event);
    // The device-manager service's thread.
    void onAmbixDeviceUpdatedEvent(const DeviceMgr::AmbixDeviceUpdatedEvent& event);
    // The page is going (its destructor, GUI thread).
    void onPageDestroying();

    SvrBusContext* m_pContext;
    // Belongs to the main window's page once added to its layout.
    QPointer<QAmbixMainWidget> m_pPage;
    // The page as the controller callback sees it: set and cleared under the
    // lock that callback takes, so it never reaches a page being destroyed.
    std::mutex m_mainWidgetMutex;
    QAmbixMainWidget* m_pMainWidget = nullptr;
};
