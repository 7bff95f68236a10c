// The simulated devices keep what a client stored in them across a restart of
// the process that runs them, in the data directory; a kept state that cannot
// be used is moved aside, named, and the devices start from their world file;
// removing the folder starts them afresh. Each start is a process of its own.
#include <SanitizerSlowdown.h>

#include <toolgrain/WholeFile.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct ChildRun {
    int exitCode = -1;
    QStringList out;
    QString err;
};

class KeptStateRestart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(qgetenv("VELMORA_APP_DIR")) + "/Config/default-world.json",
                                World()));
        QFile::setPermissions(World(), QFile::ReadOwner | QFile::WriteOwner);
        m_shipped = Plans().out;
        ASSERT_FALSE(m_shipped.isEmpty()) << "the shipped hall wall holds no plan";
    }

    QString World() const { return m_root.filePath("world.json"); }
    QString Data() const { return m_root.filePath("data"); }
    QString Folder() const { return Data() + "/SimulatedDevices"; }
    QStringList FolderEntries() const { return QDir(Folder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }
    // The one state file of the world file.
    QString StateFile() const
    {
        const QStringList states = QDir(Folder()).entryList({"world-*.json"}, QDir::Files | QDir::Dirs);
        return states.size() == 1 ? QDir(Folder()).filePath(states.front()) : QString();
    }

    ChildRun Child(const QStringList& args)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELMORA_SIM_WORLD", World());
        env.insert("VELMORA_USER_DIR", Data());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.start(KEPT_STATE_CHILD, args);
        ChildRun run;
        // A hang's guard: the large site's children take a few seconds each.
        if (!child.waitForFinished(60000 * kSanitizerSlowdown)) {
            child.kill();
            child.waitForFinished(5000);
            run.err = "the child did not end";
            return run;
        }
        run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
        run.out = QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        run.err = QString::fromUtf8(child.readAllStandardError());
        return run;
    }
    ChildRun Plans() { return Child({"plans"}); }
    // What a case's writes were answered.
    QStringList Write(const QString& kase)
    {
        const ChildRun run = Child({"write", kase});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        m_writeErr = run.err;
        return run.out;
    }
    void Save(const QString& plan, const char* mode = "save")
    {
        const ChildRun run = Child({mode, plan});
        ASSERT_EQ(run.exitCode, 0) << mode << ": " << run.err.toStdString();
    }

    QTemporaryDir m_root;
    QStringList m_shipped; // the hall's plans as the world file has them
    QString m_writeErr;    // what the last Write said on standard error
};

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST_F(KeptStateRestart, APlanStoredBeforeARestartIsThereAfterIt)
{
    // Stored and the process ended at once: the end of the world writes it.
    ASSERT_NO_FATAL_FAILURE(Save("Evening"));
    ChildRun after = Plans();
    EXPECT_EQ(after.out, m_shipped + QStringList{"Evening"}) << after.err.toStdString();
    // Stored, and the process killed once the state holds it: written while it ran.
    ASSERT_NO_FATAL_FAILURE(Save("Night", "save-and-die"));
    after = Plans();
    EXPECT_EQ(after.out, m_shipped + QStringList({"Evening", "Night"})) << after.err.toStdString();
    EXPECT_TRUE(after.err.isEmpty()) << after.err.toStdString();
    // Nothing but the state lies in the folder: no half-written file beside it.
    ASSERT_FALSE(StateFile().isEmpty()) << FolderEntries().join(", ").toStdString();
    EXPECT_EQ(FolderEntries(), QStringList{QFileInfo(StateFile()).fileName()});

    // The README's way to start afresh.
    ASSERT_TRUE(QDir(Folder()).removeRecursively());
    EXPECT_EQ(Plans().out, m_shipped);
}

// The bus's pool threads end with the process: a device call still running
// after the static destructors is answered from the devices as they were, and
// the end still wrote what was stored.
TEST_F(KeptStateRestart, ACallAfterTheStaticDestructorsIsAnsweredAndTheStoredPlanIsKept)
{
    const ChildRun run = Child({"save-and-read-at-end", "Evening"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList atEnd;
    for (const QString& plan : m_shipped + QStringList{"Evening"})
        atEnd << "at the end " + plan;
    EXPECT_EQ(run.out, atEnd) << run.err.toStdString();
    const ChildRun after = Plans();
    EXPECT_EQ(after.out, m_shipped + QStringList{"Evening"}) << after.err.toStdString();
}

TEST_F(KeptStateRestart, AStateThatCannotBeUsedIsMovedAsideNamedAndTheDevicesStartFromTheirFile)
{
    const struct {
        const char* what;
        void (*spoil)(const QString& state, const QString& world);
        const char* reason;
    } cases[] = {
        {"cut off",
         [](const QString& state, const QString&) {
             QFile file(state);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.resize(file.size() / 2));
         },
         "the state is not valid JSON"},
        {"the world file changed since",
         [](const QString&, const QString& world) {
             QFile file(world);
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("\n");
         },
         "made from an earlier version of"},
        {"a folder in its place",
         [](const QString& state, const QString&) {
             ASSERT_TRUE(QFile::remove(state));
             ASSERT_TRUE(QDir().mkpath(state + "/inside"));
         },
         "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Save("Evening"));
        const QString state = StateFile();
        ASSERT_FALSE(state.isEmpty());
        ASSERT_NO_FATAL_FAILURE(c.spoil(state, World()));
        const QFileInfo spoilt(state);
        const QByteArray bytes = spoilt.isFile() ? [&] {
            QFile f(state);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }() : QByteArray();

        const ChildRun after = Plans();
        EXPECT_EQ(after.out, m_shipped) << after.err.toStdString();
        // One line names the state, why it is not used, where it went.
        const QRegularExpressionMatch said =
            QRegularExpression("^simulated world: " + QRegularExpression::escape(state) + ": .*" +
                               QRegularExpression::escape(c.reason) + ".*; moved to (\\S+\\.bad-\\d{8}-\\d{6}(-\\d+)?); "
                               "the devices start from " + QRegularExpression::escape(World()) + "\n$")
                .match(after.err);
        ASSERT_TRUE(said.hasMatch()) << after.err.toStdString();
        const QString aside = said.captured(1);
        EXPECT_FALSE(QFileInfo::exists(state));
        if (spoilt.isFile()) {
            QFile kept(aside);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), bytes) << "the damaged state was not kept as it was";
        } else {
            EXPECT_TRUE(QFileInfo(aside).isDir());
        }
        // The devices keep their state again from then on.
        ASSERT_NO_FATAL_FAILURE(Save("Later"));
        EXPECT_EQ(Plans().out, m_shipped + QStringList{"Later"});
        ASSERT_TRUE(QDir(Folder()).removeRecursively());
    }
}

// A write killed between its temporary file and the rename leaves that file
// beside the state: the next start removes it and keeps the rest, files of
// the operator's own named like the state included.
TEST_F(KeptStateRestart, TemporaryFilesOfAKilledWriteGoAtTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(Save("Evening"));
    const QString state = StateFile();
    ASSERT_FALSE(state.isEmpty());
    for (int i = 0; i < 2; ++i) {
        QFile left(QFile::decodeName(UTIL::TemporaryPathFor(QFile::encodeName(state).toStdString()).c_str()));
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write("{\"version\": 1, \"decod");
    }
    QStringList operators;
    for (const char* suffix : {".notes", ".a1B2c3", ".backup"}) {
        operators << QFileInfo(state).fileName() + suffix;
        QFile(state + suffix).open(QIODevice::WriteOnly);
    }
    const ChildRun after = Plans();
    EXPECT_EQ(after.out, m_shipped + QStringList{"Evening"}) << after.err.toStdString();
    EXPECT_TRUE(after.err.isEmpty()) << after.err.toStdString();
    QStringList expected = operators + QStringList{QFileInfo(state).fileName()};
    expected.sort();
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), expected);
}

// A read of the kept state that fails (the disk, a right) is no sign of
// damage: the state stays where it is, byte for byte, the run says so and
// keeps nothing over it, and the next start reads it and keeps the next change.
class UnreadKeptState : public KeptStateRestart, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnreadKeptState, StaysWhereItIsAndIsReadAtTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(Save("Evening"));
    const QString state = StateFile();
    ASSERT_FALSE(state.isEmpty());
    const QByteArray before = FileBytes(state);

    const ChildRun unread = Child({"plans-unread", GetParam()});
    EXPECT_EQ(unread.exitCode, 0) << unread.err.toStdString();
    EXPECT_EQ(unread.out, m_shipped) << "this run's devices start from their world file";
    EXPECT_TRUE(QRegularExpression("^simulated world: " + QRegularExpression::escape(state) +
                                   ": cannot be read \\([^)]+\\); it is left as it is, and the devices start from " +
                                   QRegularExpression::escape(World()) + " and keep no change until it reads again\n$")
                    .match(unread.err)
                    .hasMatch())
        << unread.err.toStdString();
    EXPECT_EQ(FolderEntries(), QStringList{QFileInfo(state).fileName()});
    EXPECT_EQ(FileBytes(state), before);

    ASSERT_NO_FATAL_FAILURE(Save("Later"));
    const ChildRun after = Plans();
    EXPECT_TRUE(after.err.isEmpty()) << after.err.toStdString();
    EXPECT_EQ(after.out, m_shipped + QStringList({"Evening", "Later"}));
    EXPECT_EQ(FolderEntries(), QStringList{QFileInfo(state).fileName()});
}

INSTANTIATE_TEST_SUITE_P(ReadFaults, UnreadKeptState, ::testing::Values("open", "read"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) + "Fails";
                         });

// A state written indented, as earlier versions kept it, is read as it is.
TEST_F(KeptStateRestart, AStateKeptIndentedIsRead)
{
    ASSERT_NO_FATAL_FAILURE(Save("Evening"));
    const QString state = StateFile();
    ASSERT_FALSE(state.isEmpty());
    const QJsonDocument kept = QJsonDocument::fromJson(FileBytes(state));
    ASSERT_TRUE(kept.isObject());
    {
        QFile file(state);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(kept.toJson(QJsonDocument::Indented));
    }
    const ChildRun after = Plans();
    EXPECT_TRUE(after.err.isEmpty()) << after.err.toStdString();
    EXPECT_EQ(after.out, m_shipped + QStringList{"Evening"});
}

// A large site: 64 decoders of two walls of 16 blocks, each block showing 16
// windows with sources, and a platform of 100,000 channels.
QByteArray LargeWorld()
{
    QByteArray decoders;
    for (int d = 0; d < 64; ++d) {
        QByteArray walls;
        for (int w = 0; w < 2; ++w) {
            QByteArray blocks;
            for (int b = 0; b < 16; ++b) {
                QByteArray windows;
                for (int n = 0; n < 16; ++n) {
                    const int x = (n % 4) * 2048, y = (n / 4) * 2048;
                    windows += QString("%1{\"id\": %2, \"rect\": [%3, %4, %5, %6], \"zOrder\": %2, \"source\": "
                                       "{\"address\": \"10.30.%7.%8\", \"port\": 37777, \"user\": \"admin\", "
                                       "\"password\": \"admin123\", \"channel\": %2, \"remote\": true, "
                                       "\"enabled\": true}}")
                                   .arg(n ? ", " : "")
                                   .arg(n)
                                   .arg(x)
                                   .arg(y)
                                   .arg(x + 2048)
                                   .arg(y + 2048)
                                   .arg(d)
                                   .arg(b * 16 + n + 1)
                                   .toUtf8();
                }
                blocks += QString("%1{\"id\": \"d%2-w%3-b%4\", \"rect\": [%5, %6, %5, %6], \"outputs\": "
                                  "[{\"channel\": %7, \"windowLimit\": 32}], \"windows\": [")
                              .arg(b ? ", " : "")
                              .arg(d)
                              .arg(w)
                              .arg(b)
                              .arg(b % 4)
                              .arg(b / 4)
                              .arg(w * 16 + b)
                              .toUtf8() +
                          windows + "]}";
            }
            walls +=
                QString("%1{\"name\": \"Wall %2\", \"blocks\": [").arg(w ? ", " : "").arg(w).toUtf8() + blocks + "]}";
        }
        decoders += QString("%1{\"id\": \"decoder-%2\", \"ip\": \"10.40.0.%3\", \"port\": 37777, \"users\": "
                            "[{\"name\": \"admin\", \"password\": \"admin123\"}], \"walls\": [")
                        .arg(d ? ", " : "")
                        .arg(d)
                        .arg(d + 1)
                        .toUtf8() +
                    walls + "]}";
    }
    return "{\"decoders\": [" + decoders +
           "], \"platforms\": [{\"id\": \"platform\", \"ip\": \"10.41.0.1\", \"port\": 443, \"users\": "
           "[{\"name\": \"admin\", \"password\": \"admin123\"}], \"organisation\": {\"code\": \"001\", "
           "\"generateDevices\": {\"count\": 25000, \"channels\": 4}}}]}";
}

// Its state stays in proportion to the world, every write is kept, and the
// next start reads it back without rewriting it.
TEST_F(KeptStateRestart, ALargeSiteKeepsEveryWriteAndReadsItBack)
{
    const QByteArray world = LargeWorld();
    {
        QFile file(World());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(world), world.size());
    }
    const struct {
        const char* ip;
        const char* decoder;
        const char* block;
    } writes[] = {{"10.40.0.1", "decoder-0", "d0-w0-b0"}, {"10.40.0.64", "decoder-63", "d63-w1-b15"}};
    for (const auto& w : writes) {
        SCOPED_TRACE(w.block);
        const ChildRun opened = Child({"open", w.ip, w.block});
        EXPECT_EQ(opened.out, QStringList{"accepted"}) << opened.err.toStdString();
        EXPECT_TRUE(opened.err.isEmpty()) << opened.err.toStdString();
    }
    const QString state = StateFile();
    ASSERT_FALSE(state.isEmpty()) << FolderEntries().join(", ").toStdString();
    const QByteArray kept = FileBytes(state);
    // Every window of the world is in it, with its source: some two and a
    // half times the world file, as written indented it took sixteen.
    EXPECT_LT(kept.size(), 3 * world.size()) << "the state grew out of proportion to the world";
    const ChildRun after = Child({"windows", writes[0].decoder, writes[0].block, writes[1].decoder, writes[1].block});
    EXPECT_EQ(after.out, QStringList({"17", "17"})) << after.err.toStdString();
    EXPECT_TRUE(after.err.isEmpty()) << after.err.toStdString();
    EXPECT_EQ(FileBytes(state), kept);
    EXPECT_EQ(FolderEntries(), QStringList{QFileInfo(state).fileName()});
}

// Whatever a state holds, its reading stays under a gibibyte: a file beyond
// the bound is refused unread, a text beyond the bound before it is parsed,
// and a state within both is read.
TEST_F(KeptStateRestart, AStateIsReadWithinAGibibyteWhateverItHolds)
{
    const struct {
        const char* what;
        QByteArray (*spoil)(const QByteArray& state);
        const char* reason; // empty: the state is used
    } cases[] = {
        {"a wall name of 200 MiB",
         [](const QByteArray& state) {
             QByteArray out = state;
             return out.replace("\"Evening\"", "\"" + QByteArray(200 * 1024 * 1024, 'n') + "\"");
         },
         "larger than 16 MiB"},
        {"a wall name of 8 MiB",
         [](const QByteArray& state) {
             QByteArray out = state;
             return out.replace("\"Evening\"", "\"" + QByteArray(8 * 1024 * 1024, 'n') + "\"");
         },
         "a text longer than 65536 bytes at byte"},
        {"numbers up to the bound, for a device the world lacks",
         [](const QByteArray& state) {
             QByteArray numbers;
             numbers.reserve(16 * 1024 * 1024);
             while (numbers.size() < 16 * 1024 * 1024 - 64 - state.size())
                 numbers += "0,";
             QByteArray out = state;
             return out.replace("\"decoders\": [", "\"decoders\": [{\"id\": \"gone\", \"filler\": [" + numbers +
                                                       "0]}, ");
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Save("Evening"));
        const QString state = StateFile();
        ASSERT_FALSE(state.isEmpty());
        {
            QFile file(state);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            const QByteArray spoilt = c.spoil(file.readAll());
            ASSERT_TRUE(file.resize(0));
            ASSERT_TRUE(file.seek(0));
            ASSERT_EQ(file.write(spoilt), spoilt.size());
        }
        ChildRun after = Child({"peak"});
        ASSERT_FALSE(after.out.isEmpty()) << after.err.toStdString();
        const qint64 peak = after.out.takeLast().mid(5).toLongLong();
        EXPECT_GT(peak, 0);
        EXPECT_LT(peak, 1024LL * 1024 * 1024);
        if (*c.reason) {
            EXPECT_EQ(after.out, m_shipped);
            EXPECT_TRUE(after.err.startsWith("simulated world: " + state + ": ")) << after.err.toStdString();
            EXPECT_TRUE(after.err.contains(c.reason)) << after.err.left(300).toStdString();
            EXPECT_TRUE(after.err.contains("; moved to ")) << after.err.left(300).toStdString();
        } else {
            EXPECT_EQ(after.out, m_shipped + QStringList{"Evening"}) << after.err.toStdString();
        }
        ASSERT_TRUE(QDir(Folder()).removeRecursively());
    }
}

// What a client writes into a device is what the next start reads back: a
// value the device could not read back is refused when it is written, and
// every other device's state (here a plan stored before) stays.
struct KeptWrite {
    const char* kase;
    QStringList answers; // of the case's writes, in order
    QStringList plans;   // the case's plans the next start reads back
};

void PrintTo(const KeptWrite& c, std::ostream* os)
{
    *os << c.kase;
}

class KeptWrites : public KeptStateRestart, public ::testing::WithParamInterface<KeptWrite> {
};

TEST_P(KeptWrites, AreRefusedOrReadBackWholeAtTheNextStart)
{
    const KeptWrite& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Save("Evening"));
    const QStringList answers = Write(c.kase);
    if (c.answers.isEmpty()) {
        // Lawful writes until the state would pass what the next start reads.
        ASSERT_EQ(answers.value(answers.size() - 1), "refused") << answers.join(" ").toStdString();
        EXPECT_EQ(answers.mid(0, answers.size() - 1).filter("refused"), QStringList());
        EXPECT_GT(answers.size(), 5) << "a few plans fit";
        // The refusal says why.
        EXPECT_TRUE(m_writeErr.contains(QRegularExpression(
            "^simulated world: decoder decoder-hall refuses the change: what the devices keep would take \\d+ "
            "bytes, more than the \\d+ the next start reads\n$")))
            << m_writeErr.toStdString();
    } else {
        EXPECT_EQ(answers, c.answers);
    }
    const ChildRun after = Plans();
    EXPECT_TRUE(after.err.isEmpty()) << after.err.toStdString();
    QStringList plans = c.plans;
    if (c.answers.isEmpty())
        for (int i = 4; i < answers.size() && answers.at(i) == "accepted"; ++i)
            plans << QString("Large %1").arg(i - 4);
    EXPECT_EQ(after.out, m_shipped + QStringList{"Evening"} + plans);
}

INSTANTIATE_TEST_SUITE_P(
    Values, KeptWrites,
    ::testing::Values(KeptWrite{"scene-split-mode-7", {"refused"}, {}},
                      KeptWrite{"background-off-300-byte-name", {"refused"}, {}},
                      KeptWrite{"window-tour-of-257", {"refused"}, {}},
                      KeptWrite{"two-invalid-plan-names", {"refused", "refused"}, {}},
                      KeptWrite{"invalid-name-growing-past-63", {"refused"}, {}},
                      KeptWrite{"plan-renamed-to-an-invalid-name", {"accepted", "refused"}, {"Night"}},
                      KeptWrite{"channel-title-of-200", {"accepted"}, {}},
                      KeptWrite{"upload-path-of-invalid-utf8", {"refused"}, {}},
                      KeptWrite{"tours-and-plans-past-16-mib", {}, {}}),
    [](const ::testing::TestParamInfo<KeptWrite>& info) {
        return QString(info.param.kase).replace('-', '_').toStdString();
    });

// A channel whose title is longer than a decoder reports is shown under the
// title cut on a character boundary, and kept so.
TEST_F(KeptStateRestart, AWindowOnAChannelWithALongTitleKeepsItsNameCut)
{
    ASSERT_EQ(Write("channel-title-of-200"), QStringList{"accepted"});
    const ChildRun after = Child({"walls"});
    EXPECT_TRUE(after.err.isEmpty()) << after.err.toStdString();
    const QJsonObject walls = QJsonDocument::fromJson(after.out.join('\n').toUtf8()).object();
    const QJsonArray blocks = walls.value("walls").toArray().at(0).toObject().value("blocks").toArray();
    QString name;
    for (const QJsonValue& block : blocks)
        if (block.toObject().value("id") == "hall-bl")
            name = block.toObject().value("windows").toArray().at(0).toObject().value("source").toObject().value(
                "channelName").toString();
    EXPECT_EQ(name, QString(127, 't'));
}

} // namespace
