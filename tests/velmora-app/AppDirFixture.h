#pragma once
// A private application directory for running the program as a child process: a copy
// of the program, the probe modules under the five module names, and links to
// everything else of the real application directory. Plus a data directory, a start
// directory and a probe log.
#include <functional>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class AppDirFixture {
public:
    // realModules: module names that stay the program's own (e.g. "Nodora")
    // instead of the probe.
    explicit AppDirFixture(const QStringList& realModules = QStringList());
    bool IsValid() const { return m_valid; }

    QString AppDir() const { return m_root.filePath("app"); }
    QString DataDir() const { return m_root.filePath("data"); }
    QString StartDir() const { return m_root.filePath("start"); }
    QString ProbeLog() const { return m_root.filePath("probe.log"); }
    QString MessageBoxLog() const { return m_root.filePath("messagebox.log"); }
    QString Path(const QString& name) const { return m_root.filePath(name); }
    QString Program() const { return AppDir() + "/Velmora"; }

    // Stores an operator credential the way the login plug-in does (cheaply).
    void AddOperator(const QString& user, const QString& password);

    // Environment of a run: offscreen, the private data directory, the login, the
    // probe's actions, and the preloaded test library that presses the first button
    // of every message box and records the box in MessageBoxLog().
    QProcessEnvironment Environment(const QString& actions, const QString& user = "operator",
                                    const QString& password = "correct horse battery") const;

    // Starts the program from the start directory.
    void Start(QProcess& process, const QProcessEnvironment& env,
               QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels) const;
    // Runs it to the end (bounded); the exit code, or -1000 when it did not end.
    int Run(const QProcessEnvironment& env, int timeoutMs = 120000) const;
    // The same with its standard error captured; with obeyFileModes the program
    // runs without root's override of file modes.
    int RunCapturingErrors(const QProcessEnvironment& env, QByteArray* errors, bool obeyFileModes = false,
                           int timeoutMs = 120000) const;
    // The same with both its standard output and its standard error captured.
    int RunCapturingOutput(const QProcessEnvironment& env, QByteArray* output, QByteArray* errors,
                           int timeoutMs = 120000) const;

private:
    QTemporaryDir m_root;
    bool m_valid = false;
};

// A text as the program shows it once its "zh" translators are installed: the
// translation modules of the application directory, searched as the program does
// (the last installed first); the source text when none translates it.
QString ProgramText(const char* context, const char* source);

// Waits (bounded, polling) until the probe log has a line for which pred holds.
bool WaitForProbe(const QString& log, const std::function<bool(const QStringList&)>& pred, int timeoutMs = 90000);
