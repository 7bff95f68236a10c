// What the device file holds and this start cannot use stays as it is: a
// record the device service does not take is written back unchanged with
// every save, and a password that could not be read is never sent.
#include "DeviceCipher.h"
#include "DialogSteps.h"
#include "OrganizationDeviceStore.h"
#include "PageFixture.h"

#include <IoFaults.h>
#include <ModalDriver.h>

#include <formkit/base/NxSetting.h>
#include <simworld/SimControl.h>

#include <QAbstractItemModel>
#include <QDomDocument>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPointer>

#include <functional>
#include <memory>

using velmora::sim::SimControl;

namespace {

// The elements of the device file, by their name attribute: every attribute.
QMap<QString, QMap<QString, QString>> Elements(const QByteArray& file)
{
    QMap<QString, QMap<QString, QString>> elements;
    QDomDocument doc;
    if (!doc.setContent(file))
        return elements;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        QMap<QString, QString> attributes;
        const QDomNamedNodeMap all = e.attributes();
        for (int i = 0; i < all.count(); ++i)
            attributes.insert(all.item(i).toAttr().name(), all.item(i).toAttr().value());
        attributes.insert("<tag>", e.tagName());
        elements.insert(e.attribute("name"), attributes);
    }
    return elements;
}

// A record as a site's device file holds it; the password attribute is
// given as it stands (an empty password has none).
QByteArray Element(const char* tag, const QString& id, const QString& name, const QString& domain, int port,
                   const QString& user, int type, const QString& password, const QString& more = QString())
{
    QDomDocument doc;
    QDomElement e = doc.createElement(tag);
    e.setAttribute("idUnique", id);
    e.setAttribute("name", name);
    e.setAttribute("domain", domain);
    e.setAttribute("port", QString::number(port));
    e.setAttribute("username", user);
    e.setAttribute("type", QString::number(type));
    e.setAttribute("password", password);
    doc.appendChild(e);
    QByteArray text = doc.toByteArray(4);
    if (!more.isEmpty())
        text.replace("/>", " " + more.toUtf8() + "/>");
    return text;
}

// B (10.1.0.2) renamed "B north" in its Modify dialog, as the operator does.
void RenameB(PageFixture& page)
{
    bool ran = false;
    ModalDriver::WhenModal([&](QWidget* dialog) {
        ran = true;
        RunDialogSteps(dialog, {{DialogStep::Type, "editDevName", "B north"}, {DialogStep::Click, "OkButton"}});
    });
    page.ClickPicture(page.RowOf("10.1.0.2"), 1);
    ASSERT_TRUE(ran);
}

// Records the service does not take beside A (10.1.0.1) and B (10.1.0.2),
// which it does.
class RecordsBesideAAndB : public PageFixture {
protected:
    // B renamed "B north" in its Modify dialog, then A deleted; `check` after each save.
    void RenameBThenDeleteA(const std::function<void()>& check)
    {
        ASSERT_NO_FATAL_FAILURE(RenameB(*this));
        ASSERT_TRUE(WaitFor([&] { return Elements(FileBytes()).contains("B north"); })) << FileBytes().toStdString();
        Settle();
        ASSERT_NO_FATAL_FAILURE(check());
        EXPECT_EQ(FileRecords().size(), 4u);
        ClickPicture(RowOf("10.1.0.1"), 4);
        ASSERT_TRUE(WaitFor([&] { return FileRecords().size() == 3; })) << FileBytes().toStdString();
        Settle();
        ASSERT_NO_FATAL_FAILURE(check());
    }
};

// Two records the service does not take beside two it does: a kind this
// version has no device for (3, a KVM switch, with an attribute a later
// version wrote), and a second record of A's address and port under another
// account, with a password of its own.
class NotLoadedRecordTest : public RecordsBesideAAndB {
protected:
    QByteArray InitialFile() override
    {
        const CipherKey key = CipherKey::Default();
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrganizationDevice>\n" +
               Element("Device", "1", "A", "10.1.0.1", 37777, "admin", 1, EncodePasswordAttribute(key, "admin123")) +
               Element("Device", "2", "Switch", "10.9.9.9", 5000, "kvmadmin", 3,
                       EncodePasswordAttribute(key, "kvm-secret"), "firmware=\"4.2\"") +
               Element("Device", "3", "A operator", "10.1.0.1", 37777, "operator2", 1,
                       EncodePasswordAttribute(key, "0ther pass")) +
               Element("Device", "4", "B", "10.1.0.2", 37777, "admin", 1, EncodePasswordAttribute(key, "admin123")) +
               "</OrganizationDevice>\n";
    }

    // Every attribute of the two records but their id, as the file first held them.
    void ExpectKeptAsTheyWere()
    {
        const auto first = Elements(InitialFile());
        const auto now = Elements(FileBytes());
        for (const char* name : {"Switch", "A operator"}) {
            ASSERT_TRUE(now.contains(name)) << name << "\n" << FileBytes().toStdString();
            QMap<QString, QString> was = first.value(name);
            QMap<QString, QString> is = now.value(name);
            was.remove("idUnique");
            is.remove("idUnique");
            EXPECT_EQ(is, was) << name;
        }
    }

    void Restart()
    {
        StartAgain();
        OpenPage();
        ASSERT_TRUE(WaitFor([&] { return Rows() == 2 && Online(0) && Online(1); })) << Rows();
        Settle();
    }

    static QStringList NotLoadedLines()
    {
        return {"not loaded: Switch (10.9.9.9:5000, user kvmadmin): the device service does not take devices of "
                "type 3",
                "not loaded: A operator (10.1.0.1:37777, user operator2): its address and port are those of A"};
    }
};

TEST_F(NotLoadedRecordTest, StaysInTheFileByteForByteAndTheOperatorIsTold)
{
    OpenPage();
    ASSERT_TRUE(WaitFor([&] { return Rows() == 2 && Online(0) && Online(1); })) << Rows();
    ASSERT_TRUE(WaitFor([&] { return FileRecords().size() == 4 && FileRecords()[3].id == 2; }))
        << FileBytes().toStdString();
    Settle();
    EXPECT_EQ(Column(1), QStringList({"A", "B"}));
    ExpectKeptAsTheyWere();
    // In file order; the switch's id 2 is B's now, so it moves above every id.
    const std::vector<FileRecord> records = FileRecords();
    EXPECT_EQ(records[0].id, 1);
    EXPECT_EQ(records[1].id, 4);
    EXPECT_EQ(records[2].id, 3);
    EXPECT_EQ(records[3].id, 2);
    const QString told = "These records of the device file are not loaded. They stay in the file as they are, and "
                         "a version of Velmora that takes them lists them again.\n" +
                         NotLoadedLines().join("\n");
    EXPECT_EQ(m_boxes.Texts(), QStringList({told}));
    EXPECT_EQ(LogTexts(1), NotLoadedLines());

    // The next start finds them, leaves them, and says so again.
    ASSERT_NO_FATAL_FAILURE(Restart());
    ExpectKeptAsTheyWere();
    EXPECT_EQ(m_boxes.Texts(), QStringList({told, told}));

    // A save from the page (B renamed in its Modify dialog) writes them back
    // unchanged, and so does a delete of A, whose address the second record
    // shares.
    const QByteArray before = FileBytes();
    RenameBThenDeleteA([this] { ExpectKeptAsTheyWere(); });
    EXPECT_NE(FileBytes(), before);
}

// An attribute value as a site's file may hold it.
QByteArray Escaped(const QString& value)
{
    QByteArray out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c.unicode() < 0x20 ? "&#" + QByteArray::number(c.unicode()) + ";" : QString(c).toUtf8();
        }
    }
    return out;
}

// Records the service does not take, as a later version and a site's own
// tools wrote them: attributes in an order of their own, child elements,
// text, a comment and spacing of their own inside. The switch's id is one
// the service gives a device of this start, so it moves; nothing else of
// either changes.
class KeptWholeRecordTest : public RecordsBesideAAndB {
protected:
    static QByteArray SwitchElement(const QByteArray& id)
    {
        return "<Device type=\"3\" idUnique=\"" + id +
               "\" name=\"Switch\" domain=\"10.9.9.9\" port=\"5000\" username=\"kvmadmin\" password=\"" +
               Escaped(EncodePasswordAttribute(CipherKey::Default(), "kvm-secret")) +
               "\" firmware=\"4.2\">\n        <Port index=\"1\" name=\"Desk 1\"/>\n"
               "        <Port name=\"Desk 2\"   index=\"2\" />\n    </Device>";
    }
    static QByteArray OperatorElement()
    {
        return "<Entry name=\"A operator\" port=\"37777\" idUnique=\"30\" domain=\"10.1.0.1\" "
               "username=\"operator2\" type=\"1\" password=\"" +
               Escaped(EncodePasswordAttribute(CipherKey::Default(), "0ther pass")) +
               "\">desk &amp; wall<!-- second account --></Entry>";
    }
    QByteArray InitialFile() override
    {
        const CipherKey key = CipherKey::Default();
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrganizationDevice>\n" +
               Element("Device", "1", "A", "10.1.0.1", 37777, "admin", 1, EncodePasswordAttribute(key, "admin123")) +
               "    " + SwitchElement("2") + "\n    " + OperatorElement() + "\n" +
               Element("Device", "4", "B", "10.1.0.2", 37777, "admin", 1, EncodePasswordAttribute(key, "admin123")) +
               "</OrganizationDevice>\n";
    }

    // Both records stand in the file as they were read, byte for byte, the
    // switch under the id it moved to.
    void ExpectWhole()
    {
        const QByteArray file = FileBytes();
        QByteArray switchId;
        for (const FileRecord& r : FileRecords())
            if (r.name == "Switch")
                switchId = QByteArray::number(r.id);
        ASSERT_FALSE(switchId.isEmpty()) << file.toStdString();
        EXPECT_NE(switchId, "2") << "B has that id";
        EXPECT_TRUE(file.contains(SwitchElement(switchId))) << file.toStdString();
        EXPECT_TRUE(file.contains(OperatorElement())) << file.toStdString();
    }
};

TEST_F(KeptWholeRecordTest, StaysWholeWithItsChildrenAndAttributeOrderThroughStartsAndSaves)
{
    OpenPage();
    ASSERT_TRUE(WaitFor([&] { return Rows() == 2 && Online(0) && Online(1); })) << Rows();
    ASSERT_TRUE(WaitFor([&] { return FileRecords().size() == 4 && FileRecords()[3].id == 2; }))
        << FileBytes().toStdString();
    Settle();
    ASSERT_NO_FATAL_FAILURE(ExpectWhole());

    // The next start reads them and writes them back the same.
    StartAgain();
    OpenPage();
    ASSERT_TRUE(WaitFor([&] { return Rows() == 2 && Online(0) && Online(1); })) << Rows();
    Settle();
    ASSERT_NO_FATAL_FAILURE(ExpectWhole());

    // A device renamed in its Modify dialog, then one deleted: every save
    // writes them back as they stand.
    RenameBThenDeleteA([this] { ExpectWhole(); });
}

// The device file was written with a key of the settings. At this start the
// settings file cannot be read (the key is then not known), or it reads but
// holds another key (or none).
struct UnreadPasswordCase {
    const char* name;
    bool settingsUnread;
    const char* told;       // how the notice starts
    const char* notAdvised; // advice that does not fit the cause
    const char* cause;      // the cause the row and the login refusal name
};

void PrintTo(const UnreadPasswordCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnreadPasswordTest : public PageFixture, public ::testing::WithParamInterface<UnreadPasswordCase> {
protected:
    static constexpr const char* kKey = "k7Q2mV9xT4bL1nW8";
    static constexpr const char* kIv = "p3R6sY0cH5jD2fG9";

    // One failed login locks an account: a login with an empty password
    // would show at once.
    std::string WorldText() override
    {
        std::string alpha = Decoder("Alpha", "10.1.0.1");
        std::string bravo = Decoder("Bravo", "10.1.0.2");
        alpha.insert(alpha.size() - 1, ", \"lockAfterFailures\": 1");
        bravo.insert(bravo.size() - 1, ", \"lockAfterFailures\": 1");
        return "{\"decoders\": [" + alpha + "," + bravo + "], \"platforms\": []}";
    }
    QByteArray InitialFile() override
    {
        return FileWith({{7, "A", "10.1.0.1", 37777, 1}, {9, "B", "10.1.0.2", 37777, 1}}, kKey, kIv);
    }
    void SetUp() override
    {
        PageFixture::SetUp();
        m_ini = NXGUI::NxSetting::GetInstance()->fileName();
        if (GetParam().settingsUnread) {
            // Settings with the key, in a file this process has not read (Qt
            // keeps what it read of a path): the start finds it but the disk
            // refuses it from now on.
            m_testIni = m_ini;
            m_ini = m_userDir.path() + "/SystemConfig.ini";
            QFile file(m_ini);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("[DeviceManage]\nCipherKey=") + kKey + "\nCipherIV=" + kIv + "\n");
            file.close();
            NXGUI::NxSetting::UnInstance();
            NXGUI::NxSetting::setIniPath(m_ini);
            m_fault.reset(new testsupport::IoFault(testsupport::IoCall::Open, QFile::encodeName(m_ini).toStdString(),
                                                   EIO, 0, testsupport::IoFault::kEveryTime));
        }
    }
    void TearDown() override
    {
        PageFixture::TearDown();
        m_fault.reset();
        if (!m_testIni.isEmpty()) {
            NXGUI::NxSetting::UnInstance();
            NXGUI::NxSetting::setIniPath(m_testIni);
        }
    }

    // Wrong passwords each decoder's account has seen, and whether it is locked.
    static std::string Failures(const std::string& id)
    {
        velmora::sim::SimDecoder decoder;
        if (!SimControl::decoder(id, &decoder) || decoder.accounts.empty())
            return "no decoder";
        return std::to_string(decoder.accounts[0].failures) + (decoder.accounts[0].locked ? " locked" : "");
    }

    QString m_ini;
    QString m_testIni; // the tests' own settings, while this one uses another
    std::unique_ptr<testsupport::IoFault> m_fault;
};

TEST_P(UnreadPasswordTest, NoLoginIsSentAndThePageSaysWhy)
{
    const UnreadPasswordCase& c = GetParam();
    const QByteArray before = FileBytes();
    OpenPage();
    ASSERT_TRUE(WaitFor([&] { return Rows() == 2; })) << Rows();
    Settle();
    m_bus->GetTaskPool()->Wait(0);
    Settle();

    // No login reached the devices, with an empty password or any other.
    EXPECT_EQ(Failures("Alpha"), "0");
    EXPECT_EQ(Failures("Bravo"), "0");
    EXPECT_EQ(Events().filter("update"), QStringList()) << Events().join(",").toStdString();
    for (int row = 0; row < 2; ++row) {
        EXPECT_FALSE(Online(row));
        EXPECT_EQ(Cell(row, 6), "Password not read");
        EXPECT_EQ(Model()->index(row, 6).data(Qt::ToolTipRole).toString(),
                  QString("Not logged in: %1. Type the password in the device's Modify dialog.").arg(c.cause));
    }
    // The advice fits the cause.
    ASSERT_FALSE(m_boxes.Texts().isEmpty());
    const QString notice = m_boxes.Texts().first();
    const QString told = c.settingsUnread ? QString(c.told).arg(m_ini) : QString(c.told);
    EXPECT_TRUE(notice.startsWith(told)) << notice.toStdString();
    EXPECT_TRUE(notice.contains("A (10.1.0.1), B (10.1.0.2)")) << notice.toStdString();
    EXPECT_FALSE(notice.contains(c.notAdvised)) << notice.toStdString();
    EXPECT_FALSE(notice.contains(kKey));
    ASSERT_FALSE(LogTexts(1).isEmpty());
    EXPECT_TRUE(notice.startsWith(LogTexts(1).first())) << LogTexts(1).first().toStdString();
    // Each stored password is kept as it stands.
    if (c.settingsUnread)
        EXPECT_EQ(FileBytes(), before);
    else
        EXPECT_EQ(FileBytes(), FileWith({{1, "A", "10.1.0.1", 37777, 1}, {2, "B", "10.1.0.2", 37777, 1}}, kKey, kIv));

    // The operator's login sends nothing either, and says what to do.
    const int boxes = m_boxes.Texts().size();
    ClickPicture(RowOf("10.1.0.1"), 3);
    Settle();
    ASSERT_EQ(m_boxes.Texts().size(), boxes + 1);
    EXPECT_EQ(m_boxes.Texts().last(),
              QString("A is not logged in: its password could not be read (%1). Type the password in the device's "
                      "Modify dialog.")
                  .arg(c.cause));
    EXPECT_EQ(Failures("Alpha"), "0");

    // The Modify dialog asks for it; typed there, it logs the device in.
    QString marked;
    ModalDriver::WhenModal([&](QWidget* dialog) {
        marked = MarkedField(dialog);
        RunDialogSteps(dialog, {{DialogStep::Type, "editPassWord", "admin123"}, {DialogStep::Click, "OkButton"}});
    });
    ClickPicture(RowOf("10.1.0.1"), 1);
    EXPECT_EQ(marked, "editPassWord");
    ASSERT_TRUE(WaitFor([&] { return Online(RowOf("10.1.0.1")); })) << Cell(RowOf("10.1.0.1"), 6).toStdString();
    Settle();
    EXPECT_TRUE(Online(RowOf("10.1.0.1")));
    EXPECT_FALSE(Online(RowOf("10.1.0.2")));
    EXPECT_EQ(Failures("Alpha"), "0");
    EXPECT_EQ(Failures("Bravo"), "0");
    if (c.settingsUnread) {
        // Nothing can be saved without the key; the typed password holds for this run.
        EXPECT_EQ(FileBytes(), before);
        EXPECT_TRUE(m_boxes.Texts().last().contains("the settings file could not be read"))
            << m_boxes.Texts().last().toStdString();
    } else {
        // Saved with the key in force; B's stored password is kept as it stands.
        std::vector<TabDevice_t> read;
        COrganizationDeviceStore store;
        ASSERT_EQ(store.ReadDevices(read), 2);
        EXPECT_EQ(read[0].password, "admin123");
        EXPECT_EQ(read[1].passwordUnread, TabDevice_t::PasswordUnread::OtherKey);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, UnreadPasswordTest,
    ::testing::Values(
        UnreadPasswordCase{"settingsFileUnread", true,
                           "The settings file %1 could not be read (the disk reported a fault), so the key of the "
                           "device passwords is not known",
                           "Put back the settings", "the settings file could not be read (the disk reported a fault)"},
        UnreadPasswordCase{"keyDoesNotOpenThem", false,
                           "The passwords of these devices cannot be read with the device key of the settings "
                           "(DeviceManage/CipherKey and CipherIV), so they are not logged in",
                           "could not be read (", "the device key of the settings does not read it"}),
    [](const ::testing::TestParamInfo<UnreadPasswordCase>& info) { return std::string(info.param.name); });

// The disk is full while the start writes the list, and only then: the
// operator is told, and B's rename and removal then reach B and only B. The
// switch (a KVM record the service refuses) held B's id 2 in the file.
class StartWriteFailedPageTest : public PageFixture {
protected:
    QByteArray Head() const { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrganizationDevice>\n"; }
    QByteArray Tail() const { return "</OrganizationDevice>\n"; }
    QByteArray A() const
    {
        return Element("Device", "1", "A", "10.1.0.1", 37777, "admin", 1,
                       EncodePasswordAttribute(CipherKey::Default(), "admin123"));
    }
    static QByteArray Switch(const QByteArray& id)
    {
        return "<Device type=\"3\" idUnique=\"" + id +
               "\" name=\"Switch\" domain=\"10.9.9.9\" port=\"5000\" username=\"kvmadmin\" password=\"\"/>\n";
    }
    QByteArray InitialFile() override
    {
        return Head() + A() + Switch("2") +
               Element("Device", "4", "B", "10.1.0.2", 37777, "admin", 1,
                       EncodePasswordAttribute(CipherKey::Default(), "admin123")) +
               Tail();
    }
};

TEST_F(StartWriteFailedPageTest, TheRenameAndTheDeleteReachTheDeviceChosen)
{
    const QByteArray before = FileBytes();
    {
        testsupport::IoFault full(testsupport::IoCall::Write,
                                  QFile::encodeName(m_userDir.path() + "/Organization").toStdString(), ENOSPC);
        OpenPage();
        ASSERT_TRUE(WaitFor([&] { return Rows() == 2 && full.hit(); })) << Rows();
        ASSERT_TRUE(WaitFor([&] { return Online(0) && Online(1); }));
        Settle();
    }
    ASSERT_FALSE(m_boxes.Texts().isEmpty());
    EXPECT_TRUE(m_boxes.Texts().last().contains("the disk is full")) << m_boxes.Texts().join("|").toStdString();
    EXPECT_EQ(Column(1), QStringList({"A", "B"}));
    const QByteArray file = FileBytes();
    EXPECT_TRUE(file == before || file.contains(Switch("3"))) << file.toStdString();

    ASSERT_NO_FATAL_FAILURE(RenameB(*this));
    ASSERT_TRUE(WaitFor([&] { return Elements(FileBytes()).contains("B north"); })) << FileBytes().toStdString();
    Settle();
    const QByteArray renamed = FileBytes();
    EXPECT_TRUE(renamed.startsWith(Head() + A() + Switch("3"))) << renamed.toStdString();
    const auto elements = Elements(renamed);
    EXPECT_EQ(elements.size(), 3);
    EXPECT_EQ(elements.value("B north").value("idUnique"), QString::number(IdAt(RowOf("10.1.0.2"))));
    EXPECT_EQ(elements.value("B north").value("domain"), "10.1.0.2");

    // B deleted: A and the switch stay as they stood.
    ClickPicture(RowOf("10.1.0.2"), 4);
    ASSERT_TRUE(WaitFor([&] { return FileRecords().size() == 2; })) << FileBytes().toStdString();
    Settle();
    EXPECT_EQ(FileBytes(), Head() + A() + Switch("3") + Tail());
    EXPECT_EQ(Column(1), QStringList({"A"}));
}

} // namespace
