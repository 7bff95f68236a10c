#pragma once
// The real login plug-in run by the test program: a data directory of the test's
// own, the plug-in's name as seen from the test program's directory, and the
// environment put back afterwards.
#include "StartupSteps.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

class RunLoginPluginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        m_previousName = LoginModuleFileName();
        m_previousUserDir = qgetenv("VELMORA_USER_DIR");
        qputenv("VELMORA_USER_DIR", m_data.path().toUtf8());
    }
    void TearDown() override
    {
        SetLoginModuleFileName(m_previousName);
        qputenv("VELMORA_USER_DIR", m_previousUserDir);
        qunsetenv("VELMORA_LOGIN_USER");
        qunsetenv("VELMORA_LOGIN_PASSWORD");
    }
    // The plug-in as seen from the test program's directory.
    static QString Relative(const QString& file)
    {
        return QDir(QCoreApplication::applicationDirPath())
            .relativeFilePath(QStringLiteral(VELMORA_APP_BIN_DIR) + "/" + file);
    }

    // The first operator, set up without the dialog.
    void SetUpFirstOperator()
    {
        SetLoginModuleFileName(Relative("Portalon.so"));
        qputenv("VELMORA_LOGIN_USER", "operator");
        qputenv("VELMORA_LOGIN_PASSWORD", "first password");
        ASSERT_EQ(RunLoginPlugin(nullptr, false), 0);
        qunsetenv("VELMORA_LOGIN_USER");
        qunsetenv("VELMORA_LOGIN_PASSWORD");
    }

    // The operator logs in through the dialog; behindTheDialog runs once the dialog
    // is up, before the first key. False when the login failed or no dialog showed.
    static bool LogInThroughTheDialog(QWidget* mainWindow, const std::function<void()>& behindTheDialog)
    {
        bool typed = false;
        QTimer operatorHands;
        QObject::connect(&operatorHands, &QTimer::timeout, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (typed || !dialog || dialog->objectName() != "PortalonLoginDialog")
                return;
            auto* user = dialog->findChild<QLineEdit*>("LoginUserEdit");
            auto* password = dialog->findChild<QLineEdit*>("LoginPasswordEdit");
            if (!user || !password)
                return;
            typed = true;
            behindTheDialog();
            QTest::keyClicks(user, "operator");
            QTest::keyClicks(password, "first password");
            QTest::keyClick(password, Qt::Key_Return);
        });
        operatorHands.start(10);
        const int result = RunLoginPlugin(mainWindow, false);
        operatorHands.stop();
        return result == 0 && typed;
    }

    QTemporaryDir m_data;
    QString m_previousName;
    QByteArray m_previousUserDir;
};
