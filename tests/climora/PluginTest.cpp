// The module library as Qt Designer loads it: a custom-widget plug-in whose
// metadata, instance and answers describe the module object, and which makes
// no widget.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QPluginLoader>
#include <QWidget>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

namespace {

TEST(DesignerPlugin, TheLibraryIsACustomWidgetPluginDescribingTheModuleObject)
{
    // QStringLiteral takes only a string literal, so CLIMORA_PATH has to be a quoted path fixed at
    // compile time.
    QPluginLoader loader(QStringLiteral(CLIMORA_PATH));
    // Qt reads the metadata without running the plug-in's code, so these checks come before the
    // instance is created.
    const QJsonObject meta = loader.metaData();
    EXPECT_EQ(meta.value("IID").toString(), "org.qt-project.Qt.QDesignerCustomWidgetInterface");
    EXPECT_EQ(meta.value("className").toString(), "ClimoraPlugin");
    EXPECT_FALSE(meta.value("debug").toBool());

    // The first call loads the library and creates its root object; null means failure, and the
    // ASSERT stops the test before the pointer is used.
    QObject* instance = loader.instance();
    ASSERT_NE(instance, nullptr) << loader.errorString().toStdString();
    EXPECT_EQ(loader.instance(), instance) << "one instance, kept";
    // The cast goes by the interface ID the plug-in's class declares with Q_INTERFACES; inheriting
    // the interface alone would give null.
    auto* plugin = qobject_cast<QDesignerCustomWidgetInterface*>(instance);
    ASSERT_NE(plugin, nullptr);

    EXPECT_EQ(plugin->name(), "QClimora");
    EXPECT_EQ(plugin->group(), "My Plugins");
    EXPECT_EQ(plugin->toolTip(), "");
    EXPECT_EQ(plugin->whatsThis(), "");
    EXPECT_EQ(plugin->includeFile(), "QClimora.h");
    EXPECT_TRUE(plugin->icon().isNull());
    EXPECT_FALSE(plugin->isContainer());
    EXPECT_EQ(plugin->codeTemplate(), "");
    EXPECT_EQ(plugin->domXml(), "<widget class=\"QClimora\" name=\"qClimora\">\n"
                                " <property name=\"geometry\">\n"
                                "  <rect>\n"
                                "   <x>0</x>\n"
                                "   <y>0</y>\n"
                                "   <width>100</width>\n"
                                "   <height>100</height>\n"
                                "  </rect>\n"
                                " </property>\n"
                                "</widget>\n");
    // A real parent exposes a widget that was created and parented but not returned: it would
    // remain among the form's children.
    QWidget form;
    EXPECT_EQ(plugin->createWidget(&form), nullptr);
    EXPECT_EQ(plugin->createWidget(nullptr), nullptr);
    EXPECT_TRUE(form.children().isEmpty());

    // This has to precede the first initialize, since the flag stays set on the shared instance.
    EXPECT_FALSE(plugin->isInitialized());
    plugin->initialize(nullptr);
    EXPECT_TRUE(plugin->isInitialized());
    plugin->initialize(nullptr);
    EXPECT_TRUE(plugin->isInitialized()) << "a second initialize changes nothing";
}

} // namespace
