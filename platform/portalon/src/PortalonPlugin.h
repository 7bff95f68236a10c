#pragma once
// The login plug-in: the program loads it by file name and calls Login.
#include <portalon/IMyPlugin.h>

#include <QObject>

class PortalonPlugin : public QObject, public IMyPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IMyPlugin_iid)
    Q_INTERFACES(IMyPlugin)
    // The operator the last successful Login let in: the program names them in the log.
    Q_PROPERTY(QString currentOperator READ CurrentOperator)
public:
    bool Login(bool relogin) override;
    QString CurrentOperator() const { return m_operator; }

private:
    QString m_operator;
};
