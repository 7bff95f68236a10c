/*
 * Answers Qt Designer's questions about QClimora with fixed values. The one state is the flag that
 * initialize sets and isInitialized reports, so Designer can tell whether setup has been done.
 */
#include "ClimoraPlugin.h"

#include <QIcon>

ClimoraPlugin::ClimoraPlugin(QObject* parent) : QObject(parent) {}

ClimoraPlugin::~ClimoraPlugin() = default;

QString ClimoraPlugin::name() const
{
    return QStringLiteral("QClimora");
}

QString ClimoraPlugin::group() const
{
    return QStringLiteral("My Plugins");
}

QString ClimoraPlugin::toolTip() const
{
    return QString();
}

QString ClimoraPlugin::whatsThis() const
{
    return QString();
}

QString ClimoraPlugin::includeFile() const
{
    // Designer hands this header to the form, and code generated from the form includes it.
    return QStringLiteral("QClimora.h");
}

QIcon ClimoraPlugin::icon() const
{
    return QIcon();
}

bool ClimoraPlugin::isContainer() const
{
    return false;
}

// The module object is no widget: a form gets nothing dropped onto it.
QWidget* ClimoraPlugin::createWidget(QWidget*)
{
    return nullptr;
}

bool ClimoraPlugin::isInitialized() const
{
    return m_bInitialized;
}

void ClimoraPlugin::initialize(QDesignerFormEditorInterface*)
{
    // The flag only goes from false to true, so a repeated call changes nothing.
    if (!m_bInitialized)
        m_bInitialized = true;
}

QString ClimoraPlugin::domXml() const
{
    // The class attribute must stay equal to what name() returns, as Designer matches the two; the
    // geometry is the starting size, 100 by 100 at the origin.
    return QStringLiteral("<widget class=\"QClimora\" name=\"qClimora\">\n"
                          " <property name=\"geometry\">\n"
                          "  <rect>\n"
                          "   <x>0</x>\n"
                          "   <y>0</y>\n"
                          "   <width>100</width>\n"
                          "   <height>100</height>\n"
                          "  </rect>\n"
                          " </property>\n"
                          "</widget>\n");
}

QString ClimoraPlugin::codeTemplate() const
{
    return QString();
}
