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
#include <log4cpp/PatternLayout.hh>
#include <log4cpp/StringQueueAppender.hh>

#include <queue>
#include <string>

namespace TestSupport {

class ProgramLogLines {
public:
    explicit ProgramLogLines(const char* category = "Velmora", const char* pattern = "%m%n")
        : m_program(log4cpp::Category::getInstance("Velmora")), m_category(log4cpp::Category::getInstance(category)),
          m_previous(m_program.getPriority())
    {
        m_pAppender = new log4cpp::StringQueueAppender("program-log-lines");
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

    void Clear()
    {
        for (std::queue<std::string>& queue = m_pAppender->getQueue(); !queue.empty();)
            queue.pop();
    }

    std::string Text() const
    {
        std::string text;
        for (std::queue<std::string> copy = m_pAppender->getQueue(); !copy.empty(); copy.pop())
            text += copy.front();
        return text;
    }

private:
    log4cpp::Category& m_program;
    log4cpp::Category& m_category;
    log4cpp::Priority::Value m_previous;
    log4cpp::StringQueueAppender* m_pAppender = nullptr;
};

// The lines modules print for whoever debugs them (Foundation::Console).
class ConsoleLines : public ProgramLogLines {
public:
    ConsoleLines() : ProgramLogLines("Velmora.Console") {}
};

} // namespace TestSupport
