#pragma once

// The module object of Nodora: builds the device-manager page once, when the
// main window asks for the page "DevManager", into the layout it hands over.

#include <foundation/HostEvents.h>
#include <foundation/SvrBusContext.h>

#include <QObject>
#include <QPointer>

class CDevMgrWidget;

class CNodora : public QObject {
    Q_OBJECT
public:
    explicit CNodora(SvrBusContext* pContext, QObject* parent = nullptr);
    ~CNodora() override;

    CDevMgrWidget* Page() const;

signals:
    void SignalEventListen();

private:
    void OnSubModuleEvent(const Panoview::SubModuleEvent& event);

    SvrBusContext* m_pSvrBusCtx;
    // Belongs to the main window's page once added to its layout.
    QPointer<CDevMgrWidget> m_pDevMgrWidget;
};
