#pragma once

// The component page of the configuration dialog: one row per component of
// the layout, three to a line, each binding its component to a controller
// device of the component's type.

#include "store/AmbixRecords.h"

#include <QList>
#include <QWidget>

#include <vector>

class QComponentWidget;

class QComManagerWidget : public QWidget {
    Q_OBJECT
public:
    explicit QComManagerWidget(QWidget* parent = nullptr);
    ~QComManagerWidget() override;

    // Rebuilds the rows from the components and the controllers' device
    // lists; `controllers`: the device list's controllers (address and port).
    void Init(const QList<ComponentConfig>* components, const std::vector<AmbixDeviceList>& deviceLists,
              const std::vector<AmbixDeviceInfo>& controllers = {});
    // Appends the current device of every row but `rowIndex`, in row order.
    void GetOtherSelections(std::vector<AmbixDeviceInfo*>& out, int rowIndex);

    const std::vector<QComponentWidget*>& rows() const { return m_vecRows; }

signals:
    void sgnUpdateKvmControl(std::vector<AmbixDeviceInfo*> vecKvmInfo);

public slots:
    // Hands every row's binding, in row order, to the panel.
    void sltUpdateKvmDevice();
    // The panel's bindings: row i selects the device control i is bound to.
    void sltGetKvmControl(std::vector<AmbixDeviceInfo*> vecKvmInfo);

private:
    void ClearRows();
    void LayoutRows();

    std::vector<QComponentWidget*> m_vecRows;
};
