// What the device list's cells show and what the pointer resting on them tells:
// a long name shows whole and reads whole, and this machine's address, shown
// as "Local", is given as the operator typed it. In the program's Chinese as well.
#include "ChineseTexts.h"
#include "PageFixture.h"

#include <formkit/views/NxTableView.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QToolTip>

namespace {

const QString kLongName = "Meeting room controller";

class CellTipsTest : public PageFixture {
protected:
    QByteArray InitialFile() override
    {
        return FileWith({{3, kLongName, "127.0.0.1", 37777, 1}, {5, "Alpha", "10.1.0.1", 37777, 1}});
    }
    void SetUp() override
    {
        PageFixture::SetUp();
        OpenPage();
        ASSERT_TRUE(WaitFor([&] { return Rows() == 2; }));
        Settle();
    }
    // The row showing that name, in the view.
    int RowNamed(const QString& name) const
    {
        for (int row = 0; row < Rows(); ++row)
            if (Cell(row, 1) == name)
                return row;
        return -1;
    }
    // The tip the pointer resting on that cell shows (empty: none).
    QString TipOf(int row, int column) const
    {
        const QRect cell = m_view->visualRect(m_view->model()->index(row, column));
        EXPECT_FALSE(cell.isEmpty());
        QToolTip::hideText();
        QHelpEvent hover(QEvent::ToolTip, cell.center(), m_view->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(m_view->viewport(), &hover);
        const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        // A long tip is wrapped into lines: the text is what counts.
        return tip.simplified();
    }
};

struct CellCase {
    const char* name;
    bool chinese;
    QString local; // what the address cell of 127.0.0.1 shows
};

void PrintTo(const CellCase& c, std::ostream* os)
{
    *os << c.name;
}

class CellTips : public CellTipsTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(CellTips, ANameLongerThanItsColumnAndThisMachinesAddressAreReadWhole)
{
    const CellCase& c = GetParam();
    std::unique_ptr<ChineseTexts> chinese;
    if (c.chinese) {
        chinese.reset(new ChineseTexts);
        ASSERT_EQ(chinese->Count(), 2u) << "no Chinese translations in the application directory";
        // The rows are written again in the language now loaded, as the
        // program's start writes them.
        StartAgain();
        OpenPage();
        ASSERT_TRUE(WaitFor([&] { return Rows() == 2; }));
        Settle();
    }
    const int meeting = RowNamed(kLongName);
    ASSERT_GE(meeting, 0);
    EXPECT_EQ(Cell(meeting, 2), c.local);
    EXPECT_EQ(TipOf(meeting, 2), "127.0.0.1") << "the address behind \"Local\"";
    EXPECT_EQ(TipOf(meeting, 1), kLongName);
    // The names have the room "No." does not need: this one shows whole.
    EXPECT_LE(m_view->fontMetrics().horizontalAdvance(kLongName) + 12, m_view->columnWidth(1))
        << "the name is cut in a column of " << m_view->columnWidth(1);
    const int alpha = RowNamed("Alpha");
    ASSERT_GE(alpha, 0);
    EXPECT_EQ(Cell(alpha, 2), "10.1.0.1");
    EXPECT_EQ(TipOf(alpha, 2), "10.1.0.1");
}

INSTANTIATE_TEST_SUITE_P(Cases, CellTips,
                         ::testing::Values(CellCase{"English", false, "Local"},
                                           CellCase{"Chinese", true, QString::fromUtf8("本机")}),
                         [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

} // namespace
