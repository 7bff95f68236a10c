#pragma once

// What reaches the program log (category "Velmora" and its children, the
// console lines of "Velmora.Console" among them) while an object of this class
// is alive, one "message\n" per line; the program's category takes Info lines
// meanwhile. ConsoleLines() below takes only the modules' console lines.
//
//     TestSupport::ProgramLogLines log;
//     store.RemoveAll();
//     EXPECT_EQ(log.Text(), "*************list.count()=3\n...");

#include <log4cpp/Category.hh>
#include <log4cpp/LayoutAppender.hh>
#include <log4cpp/PatternLayout.hh>

#include <mutex>
#include <string>

namespace TestSupport {

// The lines kept in memory. Modules log from pool threads while the test reads
// on its own, so every touch of the text holds the lock.
class LockedLinesAppender : public log4cpp::LayoutAppender {
public:
    explicit LockedLinesAppender(const std::string& name) : log4cpp::LayoutAppender(name) {}

    void close() override {}
    bool reopen() override { return true; }

    std::string Text() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text.clear();
    }

protected:
    void _append(const log4cpp::LoggingEvent& event) override
    {
        const std::string line = _getLayout().format(event);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text += line;
    }

private:
    mutable std::mutex m_mutex;
    std::string m_text;
};

class ProgramLogLines {
public:
    explicit ProgramLogLines(const char* category = "Velmora", const char* pattern = "%m%n")
        : m_program(log4cpp::Category::getInstance("Velmora")), m_category(log4cpp::Category::getInstance(category)),
          m_previous(m_program.getPriority())
    {
        m_pAppender = new LockedLinesAppender("program-log-lines");
        auto* layout = new log4cpp::PatternLayout();
        layout->setConversionPattern(pattern);
        m_pAppender->setLayout(layout);
        m_category.addAppender(m_pAppender); // owned by the category
        if (m_program.getChainedPriority() < log4cpp::Priority::INFO)
            m_program.setPriority(log4cpp::Priority::INFO);
    }
    ~ProgramLogLines()
    {
        m_category.removeAppender(m_pAppender);
        m_program.setPriority(m_previous);
    }
    ProgramLogLines(const ProgramLogLines&) = delete;
    ProgramLogLines& operator=(const ProgramLogLines&) = delete;

    void Clear() { m_pAppender->Clear(); }

    std::string Text() const { return m_pAppender->Text(); }

private:
    log4cpp::Category& m_program;
    log4cpp::Category& m_category;
    log4cpp::Priority::Value m_previous;
    LockedLinesAppender* m_pAppender = nullptr;
};

// The lines modules print for whoever debugs them (Foundation::Console).
class ConsoleLines : public ProgramLogLines {
public:
    ConsoleLines() : ProgramLogLines("Velmora.Console") {}
};

} // namespace TestSupport
