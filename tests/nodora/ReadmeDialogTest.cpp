// The README tells a newcomer what the add dialog shows and what to type
// where: its table between the "add-dialog" markers names each field by the
// label the dialog shows in Chinese, top to bottom, the kinds of the kind
// list, the ports the dialog proposes, the fields a room-equipment controller
// has not, and the button that adds. The dialog opened from the page's Add
// button, with the program's Chinese texts, must show just that.
#include "ChineseTexts.h"
#include "PageFixture.h"

#include <ModalDriver.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

struct ReadmeField {
    QString label; // as the dialog shows it
    QString what;  // what the README says to type
};

std::vector<ReadmeField> ReadmeAddDialog()
{
    QFile file(README_PATH);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString readme = QString::fromUtf8(file.readAll());
    const int begin = readme.indexOf("<!-- add-dialog: begin -->");
    const int end = readme.indexOf("<!-- add-dialog: end -->");
    std::vector<ReadmeField> fields;
    if (begin < 0 || end < begin)
        return fields;
    for (const QString& line : readme.mid(begin, end - begin).split('\n')) {
        const QStringList cells = line.split('|');
        const QRegularExpressionMatch label = QRegularExpression("「(.+)」").match(cells.value(1));
        if (cells.size() == 4 && label.hasMatch())
            fields.push_back({label.captured(1), cells[2].trimmed()});
    }
    return fields;
}

// What the dialog shows: its labels and buttons with their places, top to bottom.
struct Shown {
    QString text;
    QWidget* widget;
};

std::vector<Shown> ShownTexts(QWidget* dialog)
{
    std::vector<Shown> shown;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->isVisibleTo(dialog) && !label->text().isEmpty())
            shown.push_back({label->text(), label});
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isVisibleTo(dialog) && !button->text().isEmpty())
            shown.push_back({button->text(), button});
    std::stable_sort(shown.begin(), shown.end(), [dialog](const Shown& a, const Shown& b) {
        return a.widget->mapTo(dialog, QPoint()).y() < b.widget->mapTo(dialog, QPoint()).y();
    });
    return shown;
}

class ReadmeDialogTest : public PageFixture {};

TEST_F(ReadmeDialogTest, TheAddDialogShowsWhatTheReadmeSaysToTypeWhere)
{
    const std::vector<ReadmeField> fields = ReadmeAddDialog();
    ASSERT_GE(fields.size(), 7u) << "the README's table of the add dialog is missing or short";
    ChineseTexts chinese;
    ASSERT_EQ(chinese.Count(), 2u) << "the Chinese texts are not built";
    const ReadmeField& button = fields.back();
    const std::vector<ReadmeField> rows(fields.begin(), fields.end() - 1);
    auto row = [&](const QString& prefix) {
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const ReadmeField& f) { return f.label.startsWith(prefix); });
        return it == rows.end() ? ReadmeField() : *it;
    };
    // "编码设备 (0), 上墙设备 (1), ...": the kind list, by the kind's number.
    const ReadmeField kindRow = row("设备类型");
    std::vector<std::pair<int, QString>> kinds;
    auto match = QRegularExpression("([^\\s,:：]+) \\((\\d)\\)").globalMatch(kindRow.what);
    while (match.hasNext()) {
        const auto m = match.next();
        kinds.emplace_back(m.captured(2).toInt(), m.captured(1));
    }
    ASSERT_EQ(kinds.size(), 5u) << kindRow.what.toStdString();
    const QString controller = kinds[2].second;
    // "proposes 37777, and 6065 for 智能设备".
    const QRegularExpressionMatch ports =
        QRegularExpression("proposes (\\d+), and (\\d+) for " + controller).match(row("端口").what);
    ASSERT_TRUE(ports.hasMatch()) << row("端口").what.toStdString();

    OpenPage();
    bool ran = false;
    ModalDriver::WhenModal([&](QWidget* dialog) {
        ran = true;
        auto* kind = dialog->findChild<QComboBox*>("cmbDevType");
        auto* port = dialog->findChild<QLineEdit*>("editDevPort");
        ASSERT_TRUE(kind && port);
        for (const auto& [number, name] : kinds)
            EXPECT_EQ(kind->itemText(number), name) << number;
        for (int chosen : {1, 2}) {
            kind->setFocus();
            while (kind->currentIndex() != chosen)
                QTest::keyClick(kind, kind->currentIndex() < chosen ? Qt::Key_Down : Qt::Key_Up);
            const bool isController = chosen == 2;
            QStringList expected, shown;
            for (const ReadmeField& f : rows)
                if (!(isController && f.what.contains("not shown for " + controller)))
                    expected << f.label;
            expected << button.label;
            for (const Shown& s : ShownTexts(dialog))
                if (s.text.endsWith("：") || s.text == button.label)
                    shown << s.text;
            EXPECT_EQ(shown, expected) << "kind " << chosen;
            EXPECT_EQ(port->text(), ports.captured(isController ? 2 : 1)) << "kind " << chosen;
        }
        qobject_cast<QDialog*>(dialog)->reject();
    });
    Click(Button("btnAdd"));
    ASSERT_TRUE(ran);
}

} // namespace
