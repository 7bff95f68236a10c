// A name shown with its controller's where several controllers are on the
// page ("Ceiling lamp（Room B）") is cut to its room with the controller's
// name cut first: the device's (or plan's) name stays readable.
#include "page/ControllerNames.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

namespace {

const QString kWhole = QStringLiteral("Ceiling lamp（Meeting room B）");
const QString kName = QStringLiteral("Ceiling lamp");

class NameFit : public ::testing::Test {
protected:
    QFontMetrics m_metrics{QFont()};
    int Width(const QString& text) const { return m_metrics.horizontalAdvance(text); }
};

TEST_F(NameFit, ATextThatFitsIsShownWhole)
{
    EXPECT_EQ(ControllerNames::Fit(m_metrics, kWhole, Width(kWhole)), kWhole);
}

TEST_F(NameFit, TheControllersNameIsCutFirst)
{
    const int room = Width(kName + QStringLiteral("（Meet…）"));
    const QString shown = ControllerNames::Fit(m_metrics, kWhole, room);
    EXPECT_TRUE(shown.startsWith(kName + QStringLiteral("（M"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QString(QChar(0x2026)) + QStringLiteral("）"))) << shown.toStdString();
    EXPECT_LE(Width(shown), room);
}

TEST_F(NameFit, WithoutRoomForALetterOfTheControllerTheNameGoesAlone)
{
    const int room = Width(kName + QStringLiteral("（）"));
    EXPECT_EQ(ControllerNames::Fit(m_metrics, kWhole, room), kName);
}

TEST_F(NameFit, ANameLongerThanItsRoomIsCutAtItsEnd)
{
    const int room = Width(QStringLiteral("Ceiling"));
    const QString shown = ControllerNames::Fit(m_metrics, kWhole, room);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Ceil"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("（"))) << shown.toStdString();
    EXPECT_LE(Width(shown), room);
}

} // namespace
