// Credential store: salted slow hashes, rules, damaged files, file permissions.
#include <CredentialStore.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using portalon::CredentialStore;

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
    EXPECT_FALSE(again.Verify("Operator", "Tr0ub4dor&3"));  // names are exact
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

TEST(CredentialStoreTest, NewPasswordsUseTheHighDefaultCost)
{
    EXPECT_GE(CredentialStore::kDefaultIterations, 600000);
    QTemporaryDir dir;
    CredentialStore weak(dir.path(), 1);  // raised to the minimum
    ASSERT_TRUE(weak.SetPassword("operator", "long enough"));
    EXPECT_EQ(ReadFile(weak.FilePath()).value("operators").toArray()[0].toObject().value("iterations").toInt(), kFast);
}

TEST(CredentialStoreTest, RulesForNewCredentials)
{
    const struct {
        const char* user;
        const char* password;
        bool ok;
    } cases[] = {{"operator", "12345678", true}, {"operator", "1234567", false}, {"", "long enough", false},
                 {"   ", "long enough", false}, {" operator", "long enough", false}, {"操作员", "口令口令口令口令", true}};
    QTemporaryDir dir;
    CredentialStore store(dir.path(), kFast);
    for (const auto& c : cases) {
        EXPECT_EQ(CredentialStore::CheckNewCredential(QString::fromUtf8(c.user), QString::fromUtf8(c.password)).isEmpty(),
                  c.ok)
            << c.user << " / " << c.password;
        QString error;
        EXPECT_EQ(store.SetPassword(QString::fromUtf8(c.user), QString::fromUtf8(c.password), &error), c.ok);
        EXPECT_EQ(error.isEmpty(), c.ok);
    }
    EXPECT_FALSE(CredentialStore::CheckNewCredential(QString(65, 'x'), "long enough").isEmpty());
}

TEST(CredentialStoreTest, DamagedFilesAreMovedAsideAndReported)
{
    const QByteArray damaged[] = {
        "not json at all",
        R"({"version":1})",
        R"({"version":2,"operators":[]})",
        R"({"version":1,"operators":[{"name":"x","algorithm":"md5","iterations":100000,"salt":"AAAAAAAAAAAAAAAAAAAAAA==","hash":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="}]})",
        // Too cheap to be one of ours.
        R"({"version":1,"operators":[{"name":"x","algorithm":"pbkdf2-hmac-sha256","iterations":1,"salt":"AAAAAAAAAAAAAAAAAAAAAA==","hash":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="}]})",
        // So costly that checking a password would stall the login for many minutes.
        R"({"version":1,"operators":[{"name":"x","algorithm":"pbkdf2-hmac-sha256","iterations":2147483647,"salt":"AAAAAAAAAAAAAAAAAAAAAA==","hash":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="}]})",
    };
    for (const QByteArray& content : damaged) {
        QTemporaryDir dir;
        CredentialStore store(dir.path(), kFast);
        {
            QFile file(store.FilePath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QString error;
        EXPECT_EQ(store.Load(&error), CredentialStore::LoadResult::Damaged) << content.constData();
        EXPECT_TRUE(store.IsEmpty());
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFile::exists(store.FilePath()));
        const QStringList aside = QDir(dir.path()).entryList({"Operators.json.damaged-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        QFile kept(dir.filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), content);
    }
}

}  // namespace
