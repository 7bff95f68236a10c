#include "PanelFixture.h"

#include <QDomDocument>
#include <QFile>
#include <QStackedWidget>

void PanelFixture::SetUp()
{
    ClimoraFixture::SetUp();
    // The module object as the module's creator makes it, on this bus.
    m_climora = std::make_unique<QClimora>(m_bus->GetContext());
}

void PanelFixture::TearDown()
{
    ClosePage();
    m_climora.reset();
    ClimoraFixture::TearDown();
}

void PanelFixture::OpenPage()
{
    delete m_pagePtr.data();
    m_page.clear();
    m_pagePtr = qobject_cast<QAmbixMainWidget*>(RequestPage());
    ASSERT_TRUE(m_pagePtr);
}

void PanelFixture::StartWithLayout(const std::vector<std::string>& components)
{
    StoreLayoutPath(WriteLayout("room.json", LayoutJson(components)));
    OpenPage();
    ASSERT_TRUE(WaitFor([&] { return Stack()->currentIndex() == 1; }));
}

void PanelFixture::WriteBindings(const std::vector<Binding>& bindings)
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\""));
    QDomElement root = doc.createElement("AmbixComponentBindInfo");
    doc.appendChild(root);
    for (const Binding& b : bindings) {
        QDomElement e = doc.createElement("Device");
        e.setAttribute("ID", b.id);
        e.setAttribute("name", b.name);
        e.setAttribute("type", b.type);
        e.setAttribute("bBind", b.bind);
        root.appendChild(e);
    }
    QFile file(BindingFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(doc.toByteArray(4));
}

std::vector<Binding> PanelFixture::ReadBindings() const
{
    std::vector<Binding> bindings;
    QFile file(BindingFilePath());
    QDomDocument doc;
    if (!file.open(QIODevice::ReadOnly) || !doc.setContent(&file))
        return bindings;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        bindings.push_back({e.attribute("ID"), e.attribute("name"), e.attribute("type"), e.attribute("bBind")});
    return bindings;
}

QByteArray PanelFixture::BindingBytes() const
{
    QFile file(BindingFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
