// A Qt plug-in that offers some other interface: the login step must refuse it.
#include <QObject>
#include <QtPlugin>

class IForeign {
public:
    virtual ~IForeign() = default;
    virtual int Value() const = 0;
};
Q_DECLARE_INTERFACE(IForeign, "com.IForeign(1.0)")

class ForeignPlugin : public QObject, public IForeign {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.IForeign(1.0)")
    Q_INTERFACES(IForeign)
public:
    int Value() const override { return 1; }
};

#include "ForeignPlugin.moc"
