#pragma once
// Records the program log's lines (log4cpp category "Velmora") while it lives.
#include <log4cpp/AppenderSkeleton.hh>
#include <log4cpp/Category.hh>

#include <QString>
#include <QStringList>

class LogLines : public log4cpp::AppenderSkeleton {
public:
    LogLines() : log4cpp::AppenderSkeleton("velmora-app-tests")
    {
        log4cpp::Category::getInstance("Velmora").addAppender(*this); // not owned by the category
    }
    ~LogLines() override { log4cpp::Category::getInstance("Velmora").removeAppender(this); }

    // The lines that contain text.
    QStringList Containing(const QString& text) const { return m_lines.filter(text); }

    void close() override {}
    bool requiresLayout() const override { return false; }
    void setLayout(log4cpp::Layout* layout) override { delete layout; }

protected:
    void _append(const log4cpp::LoggingEvent& event) override { m_lines << QString::fromStdString(event.message); }

private:
    QStringList m_lines;
};
