/*
 * Lays out a temporary application directory and runs the program from it as a child process with
 * a controlled environment. The constructor must succeed (IsValid) before a run makes sense;
 * Environment then prepares the variables, and the Run variants pass through Start and Finish,
 * differing in which output they keep. The child reports back through its exit code, captured
 * output and log files, which WaitForProbe polls while the program is still running.
 */
#include "AppDirFixture.h"

#include "ProbeLog.h"
#include "TranslationModules.h"

#include <CredentialStore.h>
#include <FileOverride.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTranslator>

#include <memory>
#include <vector>

namespace {
// Names without the .so suffix; the constructor compares realModules with these, so callers must
// spell them the same way.
const char* const kModules[] = {"Nodolink", "Nodora", "Panolink", "Panoview", "Climora"};
}

AppDirFixture::AppDirFixture(const QStringList& realModules)
{
    // An early return leaves m_valid false, which is how a failed setup reaches the test.
    if (!m_root.isValid())
        return;
    QDir root(m_root.path());
    if (!root.mkpath("app") || !root.mkpath("data") || !root.mkpath("start"))
        return;
    const QDir real(QStringLiteral(VELMORA_APP_BIN_DIR));
    const QDir app(AppDir());
    bool ok = true;
    for (const QString& entry : real.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        // True only for a module that a probe replaces. One listed in realModules stays false and
        // is linked below like any other entry, so its name is free of a probe link later.
        bool isModule = false;
        for (const char* module : kModules)
            isModule = isModule || (entry == QString("%1.so").arg(module) && !realModules.contains(module));
        if (isModule || entry == "Velmora")
            continue;
        // Once a step has failed, the && skips the remaining links and the copy, and ok stays
        // false to the end.
        ok = ok && QFile::link(real.filePath(entry), app.filePath(entry));
    }
    // A copy, not a link: the program finds its modules next to its own file.
    ok = ok && QFile::copy(QStringLiteral(VELMORA_EXE), Program());
    for (const char* module : kModules) {
        if (realModules.contains(module))
            continue;
        const QString name = QString("%1.so").arg(module);
        ok = ok && QFile::link(QDir(QStringLiteral(VELMORA_PROBE_DIR)).filePath(name), app.filePath(name));
    }
    m_valid = ok;
}

void AppDirFixture::AddOperator(const QString& user, const QString& password)
{
    portalon::CredentialStore store(DataDir(), portalon::CredentialStore::kMinimumIterations);
    store.Load();
    store.SetPassword(user, password);
}

QProcessEnvironment AppDirFixture::Environment(const QString& actions, const QString& user,
                                               const QString& password) const
{
    // Starts from the test's own environment, so variables not set below reach the program
    // unchanged.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELMORA_USER_DIR", DataDir());
    env.insert("VELMORA_LOGIN_USER", user);
    env.insert("VELMORA_LOGIN_PASSWORD", password);
    env.insert("VELMORA_PROBE_LOG", ProbeLog());
    env.insert("VELMORA_PROBE_ACTIONS", actions);
    // Message boxes are answered by a test library preloaded into the program; a
    // sanitizer's runtime must come before it.
    QStringList preload;
#ifdef VELMORA_SANITIZER_RUNTIME
    preload << QStringLiteral(VELMORA_SANITIZER_RUNTIME);
#endif
    preload << QStringLiteral(VELMORA_MESSAGEBOX_ANSWERER);
    env.insert("LD_PRELOAD", preload.join(':'));
    env.insert("VELMORA_PROBE_MESSAGEBOX_LOG", MessageBoxLog());
    // In sanitizer builds: the program keeps its modules and bus until it ends, on purpose.
    QString asan = env.value("ASAN_OPTIONS");
    // Appended rather than replaced, so options already given survive: "a=1" becomes
    // "a=1:detect_leaks=0".
    env.insert("ASAN_OPTIONS", (asan.isEmpty() ? QString() : asan + ":") + "detect_leaks=0");
    return env;
}

void AppDirFixture::Start(QProcess& process, const QProcessEnvironment& env,
                          QProcess::ProcessChannelMode channels) const
{
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(StartDir());
    process.setProcessChannelMode(channels);
    process.start(Program(), QStringList());
}

namespace {

// Waits (bounded) for the program's end; its exit code as the program returned it.
int Finish(QProcess& process, int timeoutMs)
{
    if (!process.waitForFinished(timeoutMs)) {
        // The second wait collects the killed process, so the QProcess is not destroyed while its
        // child still runs.
        process.kill();
        process.waitForFinished(5000);
        // This and -2000 lie outside the -128 to 127 that the cast below can give, so neither can
        // be mistaken for an exit code. An exit code of 200 arrives as -56.
        return -1000;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return -2000;
    // The exit code as the program returned it (-1 arrives as 255).
    return static_cast<signed char>(process.exitCode() & 0xff);
}

// A child that obeys file modes even when the tests run as root.
class ObeyingFileModes : public QProcess {
protected:
    // Runs in the child between fork and exec, so the test process itself keeps its rights.
    void setupChildProcess() override { testsupport::DropFileOverrideForGood(); }
};

} // namespace

int AppDirFixture::Run(const QProcessEnvironment& env, int timeoutMs) const
{
    QProcess process;
    Start(process, env);
    return Finish(process, timeoutMs);
}

int AppDirFixture::RunCapturingErrors(const QProcessEnvironment& env, QByteArray* errors, bool obeyFileModes,
                                      int timeoutMs) const
{
    // Both objects are built but only one is started; the choice has to be made by type because
    // the hook is a virtual method.
    QProcess plain;
    ObeyingFileModes obeying;
    QProcess& process = obeyFileModes ? obeying : plain;
    // Standard output stays with the test's; standard error is kept.
    Start(process, env, QProcess::ForwardedOutputChannel);
    const int code = Finish(process, timeoutMs);
    if (errors)
        *errors = process.readAllStandardError();
    return code;
}

int AppDirFixture::RunCapturingOutput(const QProcessEnvironment& env, QByteArray* output, QByteArray* errors,
                                      int timeoutMs) const
{
    QProcess process;
    Start(process, env, QProcess::SeparateChannels);
    // QProcess keeps draining both pipes into its buffers while Finish waits, so a talkative
    // program does not block on a full pipe, and everything can be read after its end.
    const int code = Finish(process, timeoutMs);
    *output = process.readAllStandardOutput();
    *errors = process.readAllStandardError();
    return code;
}

bool WaitForProbe(const QString& log, const std::function<bool(const QStringList&)>& pred, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (pred(ProbeTexts(log)))
            return true;
        QThread::msleep(20);
    }
    // One last look for a line written during the final sleep; it also means that pred is tried
    // once even with a timeout of 0.
    return pred(ProbeTexts(log));
}

QString ProgramText(const char* context, const char* source)
{
    // Loaded on the first call and shared by later ones, so translation files changed afterwards
    // go unnoticed.
    static const std::vector<std::unique_ptr<QTranslator>> translators = [] {
        std::vector<std::unique_ptr<QTranslator>> loaded;
        for (const char* module : kTranslationModules) {
            auto translator = std::make_unique<QTranslator>();
            // A file that does not load is simply left out; its texts then fall through to the
            // other translators or the source text.
            if (translator->load(QString("%1/Languages/Language_zh/%2_zh.qm").arg(VELMORA_APP_BIN_DIR, module)))
                loaded.push_back(std::move(translator));
        }
        return loaded;
    }();
    for (auto it = translators.rbegin(); it != translators.rend(); ++it) {
        const QString text = (*it)->translate(context, source);
        if (!text.isEmpty())
            return text;
    }
    return QString::fromUtf8(source);
}
