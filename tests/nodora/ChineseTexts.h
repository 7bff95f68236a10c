/*
 * Loads one .qm file for each of two modules from below the VELMORA_APP_DIR folder and installs it
 * in the application, which must already exist; the destructor takes out what went in.
 */
#pragma once

// The program's Chinese texts, as its start-up installs them, for as long as
// the object lives.

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

#include <memory>
#include <vector>

class ChineseTexts {
public:
    ChineseTexts()
    {
        const QString folder = QString::fromLocal8Bit(qgetenv("VELMORA_APP_DIR")) + "/Languages/Language_zh/";
        for (const char* module : {"formkit", "nodora"}) {
            auto translator = std::make_unique<QTranslator>();
            // A file that fails to load or install is skipped and its translator freed here, so
            // Count() below 2 shows it.
            if (translator->load(folder + module + "_zh.qm") && QCoreApplication::installTranslator(translator.get()))
                m_translators.push_back(std::move(translator));
        }
    }
    ~ChineseTexts()
    {
        for (auto& translator : m_translators)
            QCoreApplication::removeTranslator(translator.get());
    }
    ChineseTexts(const ChineseTexts&) = delete;
    ChineseTexts& operator=(const ChineseTexts&) = delete;
    std::size_t Count() const { return m_translators.size(); }

private:
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};
