#pragma once
// Qt's words about what it finds on this machine (no runtime folder of this
// user, no launcher for a file), said while an object of this class lives: they
// describe the machine rather than a fault, and what matters of them the
// operator is told in the program's own words, so they go to the program log
// only, as Info lines, and stay off the console. Qt's critical and fatal
// messages still go where they went. One at a time, on the GUI thread.
#include <QMutex>
#include <QStringList>
#include <QtGlobal>

class QtWordsAside {
public:
    QtWordsAside();
    // Writes what is still kept to the log.
    ~QtWordsAside();
    QtWordsAside(const QtWordsAside&) = delete;
    QtWordsAside& operator=(const QtWordsAside&) = delete;

    // Qt's words go where they went before again; what was said is kept.
    void Stop();
    // Writes what was said to the program log: a log file opened since the
    // words were said gets them too.
    void WriteToLog();

private:
    static void Take(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMessageHandler m_previous = nullptr;
    bool m_taking = false;
    QMutex m_mutex;
    QStringList m_said;
};
