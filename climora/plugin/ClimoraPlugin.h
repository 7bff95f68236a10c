#pragma once

// Qt Designer's description of the page's module object: the module library
// is also a Designer custom-widget plug-in, so the designer can list QClimora
// in its widget box. It creates no widget; the program never loads it as one.

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

class ClimoraPlugin : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    explicit ClimoraPlugin(QObject* parent = nullptr);
    ~ClimoraPlugin() override;

    QString name() const override;
    QString group() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QIcon icon() const override;
    bool isContainer() const override;
    QWidget* createWidget(QWidget* parent) override;
    bool isInitialized() const override;
    void initialize(QDesignerFormEditorInterface* core) override;
    QString domXml() const override;
    QString codeTemplate() const override;

private:
    bool m_bInitialized = false;
};
