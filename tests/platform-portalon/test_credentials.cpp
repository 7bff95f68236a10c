// Credential store: salted slow hashes, rules, damaged files, file permissions.
#include <CredentialStore.h>
#include <LoginFlow.h>

#include <FileOverride.h>
#include <FullDisk.h>
#include <IoFaults.h>
#include <KilledSave.h>

#include <gtest/gtest.h>

#include <chrono>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using portalon::CredentialStore;
using portalon::LoginFlow;

namespace {

constexpr int kFast = CredentialStore::kMinimumIterations;

QJsonObject ReadFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

TEST(CredentialStoreTest, SetThenVerifyAcrossInstances)
{
    QTemporaryDir dir;
    CredentialStore store(dir.path(), kFast);
    EXPECT_EQ(store.Load(), CredentialStore::LoadResult::Missing);
    EXPECT_TRUE(store.IsEmpty());
    ASSERT_TRUE(store.SetPassword("operator", "Tr0ub4dor&3"));

    CredentialStore again(dir.path(), kFast);
    ASSERT_EQ(again.Load(), CredentialStore::LoadResult::Loaded);
    EXPECT_TRUE(again.Contains("operator"));
    EXPECT_TRUE(again.Verify("operator", "Tr0ub4dor&3"));
    EXPECT_FALSE(again.Verify("operator", "Tr0ub4dor&4"));
    EXPECT_FALSE(again.Verify("operator", ""));
    EXPECT_FALSE(again.Verify("Operator", "Tr0ub4dor&3")); // names are exact
    EXPECT_FALSE(again.Verify("nobody", "Tr0ub4dor&3"));
}

TEST(CredentialStoreTest, FileHoldsASaltedHashOnlyAndOnlyTheOwnerReadsIt)
{
    QTemporaryDir dir;
    const QString password = "visible-if-stored-plainly";
    CredentialStore store(dir.path(), kFast);
    ASSERT_TRUE(store.SetPassword("a", password));
    ASSERT_TRUE(store.SetPassword("b", password));

    QFile file(store.FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    EXPECT_FALSE(raw.contains(password.toUtf8()));
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);

    const QJsonArray operators = ReadFile(store.FilePath()).value("operators").toArray();
    ASSERT_EQ(operators.size(), 2);
    const QJsonObject a = operators[0].toObject();
    const QJsonObject b = operators[1].toObject();
    EXPECT_EQ(a.value("algorithm").toString(), "pbkdf2-hmac-sha256");
    EXPECT_EQ(a.value("iterations").toInt(), kFast);
    // Same password, different salts, different hashes.
    EXPECT_NE(a.value("salt").toString(), b.value("salt").toString());
    EXPECT_NE(a.value("hash").toString(), b.value("hash").toString());
}

// The disk takes no more: the new password is not in force, the file keeps
// its bytes, and the caller hears what was not saved and why.
TEST(CredentialStoreTest, APasswordTheFullDiskRefusesIsNotInForce)
{
    QTemporaryDir dir;
    CredentialStore store(dir.path(), kFast);
    ASSERT_TRUE(store.SetPassword("operator", "the password"));
    QFile file(store.FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    QString changeError, addError;
    bool changed, added;
    {
        testsupport::FullDisk disk(before.size() / 2);
        ASSERT_TRUE(disk.active());
        changed = store.SetPassword("operator", "a new password", &changeError);
        added = store.SetPassword("second", "another password", &addError);
    }
    EXPECT_FALSE(changed);
    EXPECT_FALSE(added);
    EXPECT_EQ(changeError, "The password could not be saved: the disk is full");
    EXPECT_EQ(addError, changeError);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Operators.json"});
    CredentialStore reread(dir.path(), kFast);
    ASSERT_EQ(reread.Load(), CredentialStore::LoadResult::Loaded);
    for (CredentialStore* s : {&store, &reread}) {
        EXPECT_TRUE(s->Verify("operator", "the password"));
        EXPECT_FALSE(s->Verify("operator", "a new password"));
        EXPECT_FALSE(s->Contains("second"));
    }
}

// Operators.json the disk will not give back: no login and no new password,
// the file kept byte for byte with nothing beside it, a message that says
// what happened and that nothing was changed (removing the file would lose
// every operator); the next read that works finds every operator again.
class CredentialReadFault : public ::testing::TestWithParam<testsupport::IoCall> {};

TEST_P(CredentialReadFault, LeavesTheFileAndEveryOperator)
{
    QTemporaryDir dir;
    {
        CredentialStore first(dir.path(), kFast);
        ASSERT_TRUE(first.SetPassword("first", "first's password"));
        ASSERT_TRUE(first.SetPassword("second", "second's password"));
    }
    CredentialStore store(dir.path(), kFast);
    QFile file(store.FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    QString error;
    QString refusal;
    {
        testsupport::IoFault fault(GetParam(), QFile::encodeName(store.FilePath()).toStdString(), EIO, 0,
                                   testsupport::IoFault::kEveryTime);
        EXPECT_EQ(store.Load(&error), CredentialStore::LoadResult::Damaged);
        EXPECT_FALSE(store.Verify("first", "first's password"));
        EXPECT_FALSE(store.SetPassword("third", "third's password", &refusal));
        EXPECT_GT(fault.failures(), 0);
    }
    EXPECT_TRUE(error.startsWith("The operator credential file " + store.FilePath() +
                                 " could not be read: the disk reported a fault. It is left as it is and nothing "
                                 "was changed."))
        << qPrintable(error);
    EXPECT_FALSE(error.contains("removed")) << qPrintable(error);
    EXPECT_EQ(refusal, "The operator credential file " + store.FilePath() + " could not be read and is left as it is.");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Operators.json"});

    ASSERT_EQ(store.Load(), CredentialStore::LoadResult::Loaded);
    ASSERT_TRUE(store.SetPassword("third", "third's password"));
    CredentialStore reread(dir.path(), kFast);
    ASSERT_EQ(reread.Load(), CredentialStore::LoadResult::Loaded);
    EXPECT_TRUE(reread.Verify("first", "first's password"));
    EXPECT_TRUE(reread.Verify("second", "second's password"));
    EXPECT_TRUE(reread.Verify("third", "third's password"));
}

INSTANTIATE_TEST_SUITE_P(Reads, CredentialReadFault, ::testing::ValuesIn(testsupport::kReadCalls),
                         testsupport::ReadFaultCaseName());

// Each call of the save failed in turn: the file keeps its bytes, the new
// password is not in force, nothing is left beside the file, and the next
// change keeps every operator. The file stays the owner's only.
class CredentialFaultTest : public ::testing::TestWithParam<testsupport::IoCall> {};

TEST_P(CredentialFaultTest, KeepsTheOldFileAndEveryOperator)
{
    QTemporaryDir dir;
    CredentialStore store(dir.path(), kFast);
    ASSERT_TRUE(store.SetPassword("operator", "the password"));
    ASSERT_TRUE(store.SetPassword("second", "another password"));
    QFile file(store.FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    QString error;
    bool changed;
    {
        testsupport::IoFault fault(GetParam(), dir.path().toStdString(), EIO);
        changed = store.SetPassword("operator", "a new password", &error);
        EXPECT_TRUE(fault.hit());
    }
    EXPECT_FALSE(changed);
    EXPECT_EQ(error, "The password could not be saved: the disk reported a fault");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Operators.json"});
    ASSERT_TRUE(store.SetPassword("third", "a third password"));
    CredentialStore reread(dir.path(), kFast);
    ASSERT_EQ(reread.Load(), CredentialStore::LoadResult::Loaded);
    EXPECT_TRUE(reread.Verify("operator", "the password"));
    EXPECT_TRUE(reread.Verify("second", "another password"));
    EXPECT_TRUE(reread.Verify("third", "a third password"));
    EXPECT_EQ(QFile(store.FilePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

INSTANTIATE_TEST_SUITE_P(EachCall, CredentialFaultTest, ::testing::ValuesIn(testsupport::kSaveCalls),
                         testsupport::IoCallCaseName());

// A file the owner opened to others is made the owner's only again: it
// carries the password hashes.
// A save killed before its rename leaves its scratch file: the next start
// removes it, keeps the file as it was, and the next change is written whole.
TEST(CredentialStoreTest, AKilledSaveLeavesNothingAfterTheNextStart)
{
    QTemporaryDir dir;
    {
        CredentialStore store(dir.path(), kFast);
        ASSERT_TRUE(store.SetPassword("operator", "Tr0ub4dor&3"));
    }
    QFile file(QDir(dir.path()).filePath(CredentialStore::FileName()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    ASSERT_TRUE(testsupport::SaveKilledBeforeItsRename([&] {
        CredentialStore store(dir.path(), kFast);
        store.Load();
        store.SetPassword("second", "correct horse battery");
    }));
    ASSERT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "the killed save left nothing";

    CredentialStore store(dir.path(), kFast);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{CredentialStore::FileName()});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    ASSERT_EQ(store.Load(), CredentialStore::LoadResult::Loaded);
    ASSERT_TRUE(store.SetPassword("second", "correct horse battery"));
    CredentialStore again(dir.path(), kFast);
    ASSERT_EQ(again.Load(), CredentialStore::LoadResult::Loaded);
    EXPECT_TRUE(again.Verify("operator", "Tr0ub4dor&3"));
    EXPECT_TRUE(again.Verify("second", "correct horse battery"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{CredentialStore::FileName()});
}

TEST(CredentialStoreTest, TheFileIsTheOwnersOnlyWhateverItsModeWas)
{
    QTemporaryDir dir;
    CredentialStore store(dir.path(), kFast);
    ASSERT_TRUE(store.SetPassword("operator", "the password"));
    ASSERT_EQ(chmod(QFile::encodeName(store.FilePath()).constData(), 0644), 0);
    ASSERT_TRUE(store.SetPassword("second", "another password"));
    EXPECT_EQ(QFile(store.FilePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST(CredentialStoreTest, NewPasswordsUseTheHighDefaultCost)
{
    EXPECT_GE(CredentialStore::kDefaultIterations, 600000);
    QTemporaryDir dir;
    CredentialStore weak(dir.path(), 1); // raised to the minimum
    ASSERT_TRUE(weak.SetPassword("operator", "long enough"));
    EXPECT_EQ(ReadFile(weak.FilePath()).value("operators").toArray()[0].toObject().value("iterations").toInt(), kFast);
}

TEST(CredentialStoreTest, RulesForNewCredentials)
{
    const struct {
        const char* user;
        const char* password;
        bool ok;
    } cases[] = {{"operator", "12345678", true},      {"operator", "1234567", false},
                 {"", "long enough", false},          {"   ", "long enough", false},
                 {" operator", "long enough", false}, {"操作员", "口令口令口令口令", true}};
    QTemporaryDir dir;
    CredentialStore store(dir.path(), kFast);
    for (const auto& c : cases) {
        EXPECT_EQ(
            CredentialStore::CheckNewCredential(QString::fromUtf8(c.user), QString::fromUtf8(c.password)).isEmpty(),
            c.ok)
            << c.user << " / " << c.password;
        QString error;
        EXPECT_EQ(store.SetPassword(QString::fromUtf8(c.user), QString::fromUtf8(c.password), &error), c.ok);
        EXPECT_EQ(error.isEmpty(), c.ok);
    }
    EXPECT_FALSE(CredentialStore::CheckNewCredential(QString(65, 'x'), "long enough").isEmpty());
}

// What can lie where the credential file belongs. Only a missing file lets the next
// login set up the first operator; anything else refuses every login, names the file,
// and is left exactly as it was.
struct CredentialFileCase {
    const char* what;
    // Puts something at path (in dir); nothing for a missing file.
    void (*make)(const QString& dir, const QString& path);
    bool setsUp;
    // The system fails the read: the message says nothing was changed, not to remove it.
    bool unread;
};

void PrintTo(const CredentialFileCase& c, std::ostream* os)
{
    *os << c.what;
}

void WriteFile(const QString& path, const QByteArray& content,
               QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    ASSERT_TRUE(file.setPermissions(permissions));
}

// A valid file with one operator, written by the store itself.
QByteArray ValidFile()
{
    QTemporaryDir dir;
    CredentialStore store(dir.path(), kFast);
    EXPECT_TRUE(store.SetPassword("operator", "the password"));
    QFile file(store.FilePath());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QByteArray Entry(const char* algorithm, long long iterations)
{
    return QString(R"({"version":1,"operators":[{"name":"x","algorithm":"%1","iterations":%2,)"
                   R"("salt":"AAAAAAAAAAAAAAAAAAAAAA==","hash":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="}]})")
        .arg(algorithm)
        .arg(iterations)
        .toUtf8();
}

const CredentialFileCase kCredentialFiles[] = {
    {"missing", [](const QString&, const QString&) {}, true, false},
    {"unreadable", [](const QString&, const QString& path) { WriteFile(path, ValidFile(), {}); }, false, true},
    {"truncated", [](const QString&, const QString& path) { WriteFile(path, ValidFile().left(100)); }, false, false},
    // What a write the disk refused left behind.
    {"empty", [](const QString&, const QString& path) { WriteFile(path, QByteArray()); }, false, false},
    {"notJson", [](const QString&, const QString& path) { WriteFile(path, "not json at all"); }, false, false},
    {"noOperatorList", [](const QString&, const QString& path) { WriteFile(path, R"({"version":1})"); }, false, false},
    {"unknownVersion",
     [](const QString&, const QString& path) {
         WriteFile(path, ValidFile().replace("\"version\": 1", "\"version\": 2"));
     },
     false, false},
    {"emptyOperatorList",
     [](const QString&, const QString& path) { WriteFile(path, R"({"version":1,"operators":[]})"); }, false, false},
    {"unknownAlgorithm", [](const QString&, const QString& path) { WriteFile(path, Entry("md5", 100000)); }, false, false},
    // Too cheap to be one of ours.
    {"tooCheap", [](const QString&, const QString& path) { WriteFile(path, Entry("pbkdf2-hmac-sha256", 1)); }, false, false},
    // So costly that checking a password would stall the login for many minutes.
    {"absurdCost",
     [](const QString&, const QString& path) { WriteFile(path, Entry("pbkdf2-hmac-sha256", 2147483647)); }, false, false},
    // A FIFO would hold the login for ever if it were opened to be read.
    {"fifo", [](const QString&, const QString& path) { ASSERT_EQ(mkfifo(QFile::encodeName(path), 0600), 0); }, false, false},
    {"folder", [](const QString&, const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }, false, false},
    {"danglingLink",
     [](const QString& dir, const QString& path) { ASSERT_TRUE(QFile::link(dir + "/gone.json", path)); }, false, false},
};

// What lies at a path, byte for byte where there are bytes.
QByteArray Fingerprint(const QString& path)
{
    struct stat st {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "absent";
    QByteArray print = QByteArray::number(st.st_mode) + ":" + QByteArray::number(qint64(st.st_size)) + ":";
    if (S_ISREG(st.st_mode)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            print += file.readAll();
    } else if (S_ISLNK(st.st_mode)) {
        print += QFile::encodeName(QFile::symLinkTarget(path));
    }
    return print;
}

QStringList g_warnings;

void RecordWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}

class CredentialFileTest : public ::testing::TestWithParam<CredentialFileCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv(portalon::kLoginUserVar, "newcomer");
        qputenv(portalon::kLoginPasswordVar, "a password of the newcomer");
        g_warnings.clear();
        m_previousHandler = qInstallMessageHandler(RecordWarning);
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_previousHandler);
        qunsetenv(portalon::kLoginUserVar);
        qunsetenv(portalon::kLoginPasswordVar);
    }
    QTemporaryDir m_dir;
    QtMessageHandler m_previousHandler = nullptr;
};

TEST_P(CredentialFileTest, OnlyAMissingFileLeadsToSetUp)
{
    const CredentialFileCase& c = GetParam();
    CredentialStore store(m_dir.path(), kFast);
    c.make(m_dir.path(), store.FilePath());
    const QByteArray before = Fingerprint(store.FilePath());
    const QStringList entriesBefore =
        QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

    QString error;
    CredentialStore::LoadResult loaded;
    bool loggedIn;
    QString refusal;
    bool replaced;
    {
        // File modes hold even when the tests run as root.
        testsupport::WithoutFileOverride obeyModes;
        const auto start = std::chrono::steady_clock::now();
        loaded = store.Load(&error);
        loggedIn = LoginFlow(m_dir.path(), kFast).Login(false);
        // Nothing replaces the file, not even on purpose.
        replaced = !c.setsUp && store.SetPassword("newcomer", "a password of the newcomer", &refusal);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }

    EXPECT_EQ(loggedIn, c.setsUp);
    if (c.setsUp) {
        EXPECT_EQ(loaded, CredentialStore::LoadResult::Missing);
        CredentialStore reread(m_dir.path(), kFast);
        ASSERT_EQ(reread.Load(), CredentialStore::LoadResult::Loaded);
        EXPECT_TRUE(reread.Verify("newcomer", "a password of the newcomer"));
        return;
    }
    EXPECT_EQ(loaded, CredentialStore::LoadResult::Damaged);
    EXPECT_TRUE(store.IsEmpty());
    // The message names the file and the way out: removing a file that is
    // only not readable now would lose every operator.
    EXPECT_TRUE(error.contains(store.FilePath())) << qPrintable(error);
    EXPECT_EQ(error.contains("removed"), !c.unread) << qPrintable(error);
    EXPECT_EQ(error.contains("could not be read: no permission to read it. It is left as it is and nothing was changed."),
              c.unread)
        << qPrintable(error);
    ASSERT_EQ(g_warnings.size(), 1);
    EXPECT_TRUE(g_warnings.first().contains(store.FilePath())) << qPrintable(g_warnings.first());
    EXPECT_FALSE(replaced);
    EXPECT_TRUE(refusal.contains(store.FilePath())) << qPrintable(refusal);
    EXPECT_EQ(Fingerprint(store.FilePath()), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), entriesBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, CredentialFileTest, ::testing::ValuesIn(kCredentialFiles),
                         [](const ::testing::TestParamInfo<CredentialFileCase>& info) {
                             return std::string(info.param.what);
                         });

} // namespace
