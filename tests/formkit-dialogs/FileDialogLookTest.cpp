// Qt's own file dialog as the kit opens it, seen as the operator sees it: with
// the program's Chinese translations and a skin's style sheet, each question
// titled for what it does, dates and sizes in the program's words and wide
// enough, the side bar's places whole, the disabled Open button readable.
#include <ModalDriver.h>
#include <formkit/dialogs/NxFileDialog.h>

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>

namespace {

using NXGUI::NxFileDialog;

// Relative luminance, from 0 for black to 1 for white. Each channel is first taken out of its sRGB
// curve, because the weights hold only for linear light; alpha is ignored.
double Luminance(QRgb rgb)
{
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

// Contrast ratio of two colours, in either order: 1 for equal colours, (1 + 0.05) / (0 + 0.05) =
// 21 for black on white, and about 3.95 for mid grey (128) on white.
double Contrast(QRgb a, QRgb b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How well a button's text stands out: the button's own colour (its most
// frequent pixel) against the pixel that differs from it most.
double TextContrast(QWidget* button)
{
    // One fixed format makes equal colours equal keys in the count below.
    const QImage shot = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ++counts[shot.pixel(x, y)];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    // 1.0 is the ratio of a colour with itself, so a button of one flat colour, or one too small
    // to have an inside, scores as unreadable.
    double best = 1.0;
    // Inside the border: the text's own pixels.
    for (int y = 4; y < shot.height() - 4; ++y)
        for (int x = 4; x < shot.width() - 4; ++x)
            best = std::max(best, Contrast(ground, shot.pixel(x, y)));
    return best;
}

// One case: the skin's folder name, and whether the save or the open question is asked. The flag
// also decides which button is looked up and whether it should be enabled.
struct LookRow {
    const char* skin;
    bool save;
};

// GoogleTest prints a parameter through this operator, so a failure names the skin and the
// question.
std::ostream& operator<<(std::ostream& out, const LookRow& row)
{
    return out << row.skin << (row.save ? " save" : " open");
}

// Gives each case the program's translations, one skin's style sheet and a folder with exactly two
// files. Translators and style sheet belong to the whole application, so TearDown takes them off
// again for the next case.
class FileDialogLook : public ::testing::TestWithParam<LookRow> {
protected:
    void SetUp() override
    {
        const QString appDir = qEnvironmentVariable("VELMORA_APP_DIR");
        // A failed ASSERT in SetUp keeps the test body from running, while TearDown still runs; it
        // must therefore cope with translators only partly installed.
        ASSERT_FALSE(appDir.isEmpty());
        const QString languages = appDir + "/Languages/Language_zh/";
        for (const char* module : {"qt", "formkit"}) {
            auto translator = std::make_unique<QTranslator>();
            ASSERT_TRUE(translator->load(languages + module + "_zh.qm")) << module;
            // Installing does not pass ownership: the application keeps a bare pointer, so
            // m_translators must hold the object until it is removed.
            QCoreApplication::installTranslator(translator.get());
            m_translators.push_back(std::move(translator));
        }
        QFile sheet(appDir + "/Skin/" + GetParam().skin + "/NxGui/CSS/NxGui.css");
        ASSERT_TRUE(sheet.open(QIODevice::ReadOnly)) << sheet.fileName().toStdString();
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));

        ASSERT_TRUE(m_folder.isValid());
        // A long suffix makes a long type.
        QFile layout(m_folder.filePath("layout.velmoradata"));
        ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
        layout.close();
        QFile file(m_folder.filePath("hall.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 500 bytes is small enough to be shown in plain bytes, the "500 字节" expected below.
        file.write(QByteArray(500, 'x'));
        file.close();
        // Once written: a write would stamp it again.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // A fixed time gives a fixed text. The hour 4 and minute 2 also show that both are padded:
        // "04:02".
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 18), QTime(4, 2)), QFileDevice::FileModificationTime));
        file.close();
    }

    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        // Removed here, while the translators still exist; the member vector frees them only
        // later, with the fixture.
        for (auto& translator : m_translators)
            QCoreApplication::removeTranslator(translator.get());
    }

    std::vector<std::unique_ptr<QTranslator>> m_translators;
    QTemporaryDir m_folder;
};

TEST_P(FileDialogLook, ReadsRightInTheProgramsLanguage)
{
    const LookRow& row = GetParam();
    bool seen = false;
    QString title, date, size, sizeHeader, button;
    int dateRoom = 0, dateNeeds = 0;
    QStringList cutPlaces, cutTypes;
    double buttonContrast = 0;
    bool buttonEnabled = false;
    // Set up before the dialog is asked for, because the call that opens it does not return until
    // the dialog closes. The callback copies what it sees into the locals above, and they are
    // judged after the dialog is gone.
    ModalDriver::WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        seen = true;
        // Closed however the checks end, so that a failed one does not hang the test.
        struct Closer {
            QDialog* dialog;
            // Rejecting makes the chooser return an empty name, which the test expects as its
            // answer.
            ~Closer() { dialog->reject(); }
        } closer{dialog};
        title = dialog->windowTitle();
        auto* list = dialog->findChild<QTreeView*>("treeView");
        ASSERT_NE(list, nullptr);
        QAbstractItemModel* files = list->model();
        // The folder is read off the GUI thread.
        ASSERT_TRUE(ModalDriver::WaitFor([&] { return files->rowCount(list->rootIndex()) == 2; }));
        // The columns follow the rows as they come.
        ModalDriver::WaitFor(
            [&] {
                // Columns of the file model as used here: 0 name, 1 size, 2 type, 3 date.
                const QModelIndex type = files->index(0, 2, list->rootIndex());
                const QModelIndex other = files->index(1, 2, list->rootIndex());
                // The tighter of the two rows must have 12 pixels to spare, the margin the checks
                // below use too. The wait's result is not asserted: a column still too narrow
                // after 2000 ms is reported below with its numbers.
                return std::min(list->visualRect(type).width() -
                                    list->fontMetrics().horizontalAdvance(type.data().toString()),
                                list->visualRect(other).width() -
                                    list->fontMetrics().horizontalAdvance(other.data().toString())) >= 12;
            },
            2000);
        QModelIndex name;
        // Both rows are measured, and hall.json is found by its name, so the order of the rows
        // does not matter.
        for (int r = 0; r < 2; ++r) {
            const QModelIndex type = files->index(r, 2, list->rootIndex());
            const int needs = list->fontMetrics().horizontalAdvance(type.data().toString()) + 12;
            if (list->visualRect(type).width() < needs)
                cutTypes << QString("%1 (%2 < %3)")
                                .arg(type.data().toString())
                                .arg(list->visualRect(type).width())
                                .arg(needs);
            if (type.siblingAtColumn(0).data().toString() == "hall.json")
                name = type.siblingAtColumn(0);
        }
        ASSERT_TRUE(name.isValid());
        date = name.siblingAtColumn(3).data().toString();
        size = name.siblingAtColumn(1).data().toString();
        sizeHeader = files->headerData(1, Qt::Horizontal).toString();
        dateRoom = list->visualRect(name.siblingAtColumn(3)).width();
        dateNeeds = list->fontMetrics().horizontalAdvance(date) + 12;
        auto* places = dialog->findChild<QListView*>("sidebar");
        ASSERT_NE(places, nullptr);
        for (int r = 0; r < places->model()->rowCount(); ++r) {
            const QString place = places->model()->index(r, 0).data().toString();
            // A place needs its text, its icon and 8 pixels more: a text of 60 with an icon of 16
            // needs 84, so a view 80 wide lists it as "(80 < 84)".
            const int needs = places->fontMetrics().horizontalAdvance(place) + places->iconSize().width() + 8;
            if (places->viewport()->width() < needs)
                cutPlaces << QString("%1 (%2 < %3)").arg(place).arg(places->viewport()->width()).arg(needs);
        }
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(buttons, nullptr);
        // The lookup gives null when the box lacks that standard button, so the wrong kind of
        // dialog fails here.
        QPushButton* accept = buttons->button(row.save ? QDialogButtonBox::Save : QDialogButtonBox::Open);
        ASSERT_NE(accept, nullptr);
        button = accept->text();
        buttonEnabled = accept->isEnabled();
        // Grabbed in the state the dialog opened in: disabled for the open question, enabled for
        // the save one.
        buttonContrast = TextContrast(accept);
    });
    // Blocks until the callback has rejected the dialog. The save question proposes new.json
    // inside the folder; the open one gets the folder alone, so no file is chosen yet.
    const QString answer =
        row.save ? NxFileDialog::GetSaveFileName(nullptr, QString(), m_folder.filePath("new.json"),
                                                 "Files (*.json *.velmoradata)")
                 : NxFileDialog::GetOpenFileName(nullptr, QString(), m_folder.path(), "Files (*.json *.velmoradata)");
    // Checked first: had no file dialog come up, the values below would still be their empty
    // defaults.
    ASSERT_TRUE(seen);
    EXPECT_TRUE(answer.isEmpty());
    EXPECT_EQ(title, row.save ? QString::fromUtf8("保存文件") : QString::fromUtf8("打开文件"));
    EXPECT_EQ(date, "2026-12-18 04:02");
    EXPECT_GE(dateRoom, dateNeeds) << "the date is cut: " << date.toStdString();
    EXPECT_EQ(size, QString::fromUtf8("500 字节"));
    EXPECT_EQ(sizeHeader, QString::fromUtf8("大小"));
    EXPECT_TRUE(cutTypes.isEmpty()) << "cut types: " << cutTypes.join(", ").toStdString();
    EXPECT_TRUE(cutPlaces.isEmpty()) << "cut in the side bar: " << cutPlaces.join(", ").toStdString();
    // Open waits for a file, Save has the proposed name: readable either way.
    EXPECT_EQ(buttonEnabled, row.save) << button.toStdString();
    EXPECT_GE(buttonContrast, 3.0) << button.toStdString() << " barely readable";
}

INSTANTIATE_TEST_SUITE_P(Skins, FileDialogLook,
                         ::testing::Values(LookRow{"DustyBlue", false}, LookRow{"DustyBlue", true},
                                           LookRow{"Dark", false}, LookRow{"Dark", true}),
                         [](const ::testing::TestParamInfo<LookRow>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique. Skin and question together give that, for example
                             // "DustyBlueSave".
                             return std::string(info.param.skin) + (info.param.save ? "Save" : "Open");
                         });

} // namespace
