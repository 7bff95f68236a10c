// What the build put into the application directory: skin pictures that
// really load, complete style sheets, the Chinese font and the translations.
#include <gtest/gtest.h>

#include <formkit/base/CommonFun.h>
#include <formkit/base/NxFontSubstitutes.h>
#include <formkit/base/NxSetting.h>
#include <formkit/feedback/NxTipLabel.h>
#include <formkit/inputs/NxLineEdit.h>
#include <formkit/menus/NxComboBox.h>
#include <formkit/menus/NxMenu.h>
#include <formkit/menus/NxPathComboBox.h>
#include <formkit/views/NxTableView.h>

#include <QApplication>
#include <QBitmap>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QImage>
#include <QImageReader>
#include <QMovie>
#include <QPixmap>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTranslator>

namespace {

QString AppDir()
{
    // An unset variable and an empty one both read as an empty string, so either falls back to the
    // bin folder beside the test program's own directory. The fallback needs the application
    // object to exist already, because the path is asked of it.
    const QString dir = qEnvironmentVariable("VELMORA_APP_DIR");
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() + "/../bin" : dir;
}

// Every skin that ships; each test runs once per skin.
class SkinTree : public ::testing::TestWithParam<const char*> {
protected:
    // The current path and the skin version are held by the kit, not by this object, so each case
    // sets both again and does not depend on which case ran before. A missing skin folder is a
    // fatal failure here, which makes the framework skip the test body instead of reporting every
    // picture in it.
    void SetUp() override
    {
        skin = GetParam();
        NXGUI::NxDir::SetCurrentPath(AppDir());
        NXGUI::SetSkinVersion(skin);
        ASSERT_TRUE(QDir(AppDir() + "/Skin/" + skin).exists()) << "skin tree missing for " << skin.toStdString();
    }

    // A picture of the skin; fails the test when it does not really load.
    QImage Picture(const QString& module, const QString& file)
    {
        // A fatal assertion cannot be used in a function that returns a value, so a failed load is
        // recorded and the null image is handed back. Callers go on with it: its size is not the
        // expected one and HasVisiblePixels answers false.
        const QString path = NXGUI::CommonFun::GetSkinPath(module, file);
        QImage image(path);
        EXPECT_FALSE(image.isNull()) << path.toStdString();
        return image;
    }

    // The path is built here from AppDir and the skin, not asked of GetSkinPath. A file that is
    // missing comes back as an empty string, so a test that relies on the content has to check for
    // that itself.
    QString Sheet()
    {
        return QString::fromUtf8(NXGUI::NxFile::ReadAll("NxGui.css", AppDir() + "/Skin/" + skin + "/NxGui/CSS"));
    }

    // The case's parameter, used both as the kit's skin version and as the folder name under Skin.
    QString skin;
};

// True as soon as one pixel has an alpha above 0, so an alpha of 1 is enough. A picture without an
// alpha channel counts as visible, since the conversion makes its pixels opaque. A null image has
// height 0, the loops never run and the answer is false.
bool HasVisiblePixels(const QImage& image)
{
    // One known format lets the alpha be read the same way for palette, grey and premultiplied
    // pictures.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) > 0)
                return true;
    return false;
}

TEST_P(SkinTree, CheckBoxPicturesLoad)
{
    for (const char* name : {"check-on.png", "check-off.png", "check-partial.png", "check-on-disabled.png"}) {
        const QImage image = Picture("NxGui/CheckBox", name);
        EXPECT_EQ(image.size(), QSize(16, 16)) << name;
        EXPECT_TRUE(HasVisiblePixels(image)) << name;
    }
    // These go through QPixmap, which needs Qt's SVG image plugin to be found at run time; a null
    // pixmap can mean either a bad file or no plugin.
    for (const char* name : {"select-n.svg", "unselect-n.svg", "indeterminate-n.svg"}) {
        const QPixmap pixmap(NXGUI::CommonFun::GetSkinPath("NxGui/CheckBox", name));
        EXPECT_FALSE(pixmap.isNull()) << name;
    }
}

TEST_P(SkinTree, CalendarPicturesLoad)
{
    // Day-cell pictures are cell-sized: the grid tiles them from the cell's corner.
    for (const char* name : {"CurDate.png", "ContainDate.png"}) {
        const QImage image = Picture("NxGui/Calendar", name);
        EXPECT_EQ(image.size(), QSize(27, 25)) << name;
        EXPECT_TRUE(HasVisiblePixels(image)) << name;
    }
    // The record mark is read as SVG through a relative url, as the calendar names it.
    const QString mark = QString("./Skin/%1/NxGui/Calendar/RecordBg.svg").arg(skin);
    // A path starting with "./" is resolved against the working directory, so with the skin "Dark"
    // the file is found at Skin/Dark/NxGui/Calendar only once the process stands in the
    // application directory.
    QDir::setCurrent(AppDir());
    EXPECT_TRUE(HasVisiblePixels(QImage(mark))) << mark.toStdString();
}

TEST_P(SkinTree, SkinsDifferInColour)
{
    const QImage here = Picture("NxGui/CheckBox", "check-on.png");
    // Dark is compared with DustyBlue, and any other skin with Dark. The other skin's picture
    // needs a full path because GetSkinPath follows the skin set in SetUp.
    const QString other = skin == "Dark" ? "DustyBlue" : "Dark";
    const QImage there(AppDir() + "/Skin/" + other + "/NxGui/CheckBox/check-on.png");
    ASSERT_FALSE(there.isNull());
    // One sample, column 3 of row 8 in a 16 by 16 picture, stands for the skin's colour. If either
    // picture is redrawn, this point must still lie on a part that the skins colour differently.
    EXPECT_NE(here.pixel(3, 8), there.pixel(3, 8));
}

TEST_P(SkinTree, BusyAnimationHasFramesAndAMask)
{
    // The busy dialog always reads the DustyBlue copy; both skins carry one.
    const QString path = AppDir() + "/Skin/" + skin + "/Formkit/WaitDialog/loading.gif";
    QMovie movie(path);
    ASSERT_TRUE(movie.isValid()) << path.toStdString();
    EXPECT_EQ(movie.frameCount(), 12);
    const QPixmap first(path);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(64, 64));
    const QPixmap gif(path, "gif");
    // QPixmap gives a null mask when the picture has no alpha channel, so this holds only for a
    // loading picture with transparency.
    EXPECT_FALSE(gif.mask().isNull());
    // Frames differ: the arc turns.
    ASSERT_TRUE(movie.jumpToFrame(0));
    const QImage f0 = movie.currentImage();
    // A reader of its own is used for the timing, and the first frame is read before the delay is
    // asked for. At 80 ms a frame, 12 frames make one round of 960 ms.
    QImageReader reader(path);
    ASSERT_TRUE(reader.read().width() == 64);
    EXPECT_EQ(reader.nextImageDelay(), 80);
    // Three steps from frame 0 lead to frame 3. The image kept in f0 is a separate value and does
    // not change as the movie moves on.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(movie.jumpToNextFrame());
    EXPECT_NE(f0, movie.currentImage());
}

TEST_P(SkinTree, StyleSheetCoversTheKitHooksAndEveryPictureExists)
{
    const QString sheet = Sheet();
    ASSERT_FALSE(sheet.isEmpty());
    // The search is for plain text, so each hook must be spelled as the sheet spells it. In Qt
    // style sheets "--" stands for the "::" of a class name, and a qproperty- entry sets a
    // property of the widget.
    for (const char* hook : {"NXGUI--NxCheckBox::indicator",
                             "NXGUI--NxLineEdit[error=\"true\"]",
                             "NXGUI--NxHorScrollBar",
                             "NXGUI--NxVerScrollBar",
                             "NXGUI--NxListView",
                             "NXGUI--NxListWidget",
                             "qproperty-BGColor",
                             "qproperty-BorderColor",
                             "QTextEdit#m_tipLabel",
                             "NXGUI--NxBaseView::item:selected",
                             "gridline-color",
                             "NXGUI--NxHeaderView::section",
                             "NXGUI--NxHeaderView::indicator:indeterminate",
                             "NXGUI--NxHeaderView::down-arrow",
                             "NXGUI--NxComboBox::down-arrow",
                             "NXGUI--NxComboBox::drop-down",
                             "NXGUI--NxCalendar",
                             "QPushButton#m_PreviewBtn",
                             "QPushButton#m_NextBtn",
                             "QPushButton#m_MonthYearBtn",
                             "QTableWidget#m_tabCalendar",
                             "QTableWidget#m_tabYearMonth",
                             "QDateTimeEdit#m_dateTimeEdit",
                             "QLabel#lbName",
                             "QWidget#wgtWeekday",
                             "NXGUI--NxCalendarEx",
                             "QWidget#centerWidget",
                             "QWidget#NxCalendarExline",
                             "NXGUI--NxDateTimeCalendar",
                             "NXGUI--NxDateCalendar",
                             "NXGUI--NxDateTimeEdit",
                             "NXGUI--NxDateEdit",
                             "NXGUI--NxTimeEdit",
                             "NXGUI--NxPopupButton",
                             "NXGUI--NxPathComboBox::down-arrow",
                             "NXGUI--NxCascadingListWidget NXGUI--NxListWidget",
                             "NXGUI--NxMenu::item:selected",
                             "NXGUI--NxMenu::right-arrow"})
        EXPECT_TRUE(sheet.contains(hook)) << hook;
    EXPECT_FALSE(sheet.contains(QRegularExpression("@[A-Za-z]+@"))) << "palette name left in the sheet";

    // Pictures named by the sheet resolve against the application directory.
    QRegularExpression url("url\\(([^)]+)\\)");
    // Group 1 is the text between the parentheses, and quotes are taken off it:
    // url("./Skin/a.png") gives ./Skin/a.png, which is then looked up below AppDir. Existence and
    // decoding are checked apart, so a failure tells a missing file from an unreadable one.
    auto it = url.globalMatch(sheet);
    int count = 0;
    while (it.hasNext()) {
        const QString rel = it.next().captured(1).remove('"');
        EXPECT_TRUE(QFileInfo::exists(AppDir() + "/" + rel)) << rel.toStdString();
        EXPECT_FALSE(QImage(AppDir() + "/" + rel).isNull()) << rel.toStdString();
        ++count;
    }
    // Without a lower bound, a sheet that names no picture would pass, as the loop would have
    // nothing to check. Repeated urls count each time.
    EXPECT_GE(count, 8);
}

TEST_P(SkinTree, TipLabelTakesItsColoursFromTheSheet)
{
    // The sheet has to be in force before the tip is shown, because qproperty- values reach a
    // widget when the style polishes it.
    qApp->setStyleSheet(Sheet());
    NXGUI::NxTipLabel* tip = NXGUI::NxTipLabel::Instance();
    tip->ShowTip(nullptr, "x", 0);
    EXPECT_TRUE(tip->property("BGColor").value<QColor>().isValid());
    EXPECT_TRUE(tip->property("BorderColor").value<QColor>().isValid());
    // The bubble's fill shows in its middle.
    const QImage shot = tip->grab().toImage();
    // QColor::rgb() leaves out the alpha, so only red, green and blue are compared. The sample
    // lies 4 pixels from the left edge.
    EXPECT_EQ(shot.pixelColor(4, 14).rgb(), tip->property("BGColor").value<QColor>().rgb());
    // The tip and the application's sheet both outlive this test, so they are put back. The checks
    // above are non-fatal, so this is reached even when one of them fails.
    tip->hide();
    qApp->setStyleSheet(QString());
}

// Qt's message handler is a plain function and cannot carry state, so the messages are gathered in
// a global that the test clears before use.
QStringList g_warnings;
void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Warnings and worse are kept. Nothing is passed on to the previous handler, so messages do
    // not appear in the output while this one is installed.
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << message;
}

TEST_P(SkinTree, WholeSheetParses)
{
    // Every fragment of every control ends up in one application sheet.
    qApp->setStyleSheet(Sheet());
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CollectWarnings);
    {
        // The inner block makes the widgets live and die while the collector is installed, so
        // messages from their destruction are caught too.
        QWidget page;
        NXGUI::NxLineEdit edit(&page);
        QStandardItemModel model(2, 2);
        // A partial check state in the first column's header is the state that the sheet's
        // indicator:indeterminate rule is written for.
        model.setHeaderData(0, Qt::Horizontal, int(Qt::PartiallyChecked), Qt::CheckStateRole);
        NXGUI::NxTableView table(&page);
        table.setModel(&model);
        NXGUI::NxComboBox combo(&page);
        combo.addItem("a");
        NXGUI::NxPathComboBox path(&page);
        NXGUI::NxMenu menu(&page);
        menu.addAction("a");
        page.show();
        page.grab();
        // A menu is a popup window of its own and is not drawn in its parent's picture, so it is
        // grabbed separately.
        menu.grab();
    }
    // The old handler returns before the results are judged. Only messages that mention "style" or
    // "parse" fail the test; other warnings are let through.
    qInstallMessageHandler(previous);
    qApp->setStyleSheet(QString());
    for (const QString& w : g_warnings)
        EXPECT_FALSE(w.contains("style", Qt::CaseInsensitive) || w.contains("parse", Qt::CaseInsensitive))
            << w.toStdString();
}

TEST_P(SkinTree, WallSheetCoversEveryNameTheWallSwitchesTo)
{
    const QString sheet = QString::fromUtf8(NXGUI::NxFile::ReadAll(
        "NxTVWallDisplayWnd.css", AppDir() + "/Skin/" + skin + "/UICommonModule/TVWallOperateWnd"));
    ASSERT_FALSE(sheet.isEmpty());
    QStringList hooks{"pTitleBtn", "KaiStyle", "SongStyle", "btnEdit", "PTZToolBar", "NXGUI--NxTVWallDisplayVideo"};
    // Title buttons, on and off, with their twins in the overflow panel.
    for (const char* pair : {"Circle", "Volume", "Dock", "MeetingMode"}) {
        // "Dock" with "On" gives pWindowDockOnBtn and pWindowDockOnBtnEx; four names, two states
        // and two forms make 16 hooks.
        for (const char* state : {"On", "Off"})
            hooks << QString("pWindow%1%2Btn").arg(pair, state) << QString("pWindow%1%2BtnEx").arg(pair, state);
    }
    // These names do not follow the On and Off pattern with a twin for each, so they are listed
    // one by one.
    hooks << "pWindowLockBtn"
          << "pWindowLockBtnEx"
          << "pWindowUnLockBtn"
          << "pWindowUnLockBtnEx"
          << "pWindowPtzOnBtn"
          << "pWindowPtzOffBtn"
          << "pWindowMaxBtn"
          << "pWindowMaxBtnEx"
          << "pWindowCloseBtn";
    for (const char* button : {"Left", "Top", "Right", "Bottom", "LeftTop", "RightTop", "RightBottom", "LeftBottom",
                               "ZoomInc", "ZoomDec", "FocusInc", "FocusDec", "ApertureInc", "ApertureDec", "Speed"})
        hooks << QString("PTZ%1Btn").arg(button);
    // A hook counts as an id selector ending at a word boundary, or as a name followed by a space.
    // The boundary keeps #pWindowMaxBtnEx from standing in for pWindowMaxBtn, since "n" and "E"
    // are both word characters.
    for (const QString& hook : hooks)
        EXPECT_TRUE(sheet.contains(QRegularExpression("[#]" + hook + "\\b|" + hook + " "))) << hook.toStdString();
    EXPECT_FALSE(sheet.contains(QRegularExpression("@[A-Za-z]+@")));
    QRegularExpression url("url\\(([^)]+)\\)");
    auto it = url.globalMatch(sheet);
    int count = 0;
    // Quotes are not removed here, so this sheet has to write its urls without them: a quoted one
    // would keep its quotes in the path and fail to load.
    for (; it.hasNext(); ++count) {
        const QString rel = it.next().captured(1);
        EXPECT_FALSE(QImage(AppDir() + "/" + rel).isNull()) << rel.toStdString();
    }
    EXPECT_GE(count, 30);
}

TEST_P(SkinTree, WallPicturesLoadFromTheirPaths)
{
    // The subfolder travels in the file argument, with "Formkit" alone as the module.
    for (const char* name : {"EagleEyeArea.png", "ShrinkEagleEye.png", "ExpandEagleEye.png"})
        EXPECT_TRUE(HasVisiblePixels(Picture("Formkit", QString("TVWallOperateWnd/") + name))) << name;
    // Read by fixed paths whatever the skin in force.
    for (const char* name : {"ptz_slider_normal.png", "ptz_slider_select.png", "ptz_slider_button_normal.png",
                             "ptz_slider_button_select.png"}) {
        const QImage image(AppDir() + "/Skin/" + skin + "/Formkit/TVWallOperateWnd/" + name);
        EXPECT_TRUE(HasVisiblePixels(image)) << name;
    }
    EXPECT_EQ(QImage(AppDir() + "/Skin/" + skin + "/Formkit/TVWallOperateWnd/ptz_slider_normal.png").size(),
              QSize(22, 154));
    for (const char* kind : {"edit", "close"}) {
        for (const char* state : {"normal", "hover", "select"}) {
            // The skin is fixed, so both runs check the same six files, for example
            // LED_edit_hover.png. A file that does not load has size 0 by 0 and fails the size
            // check as well.
            const QString path =
                QString("%1/Skin/DustyBlue/TvWall/TvWallWidget/LED_%2_%3.png").arg(AppDir(), kind, state);
            EXPECT_EQ(QImage(path).size(), QSize(15, 15)) << path.toStdString();
        }
    }
}

// Each name must match a folder under Skin, and every test above then runs for it.
INSTANTIATE_TEST_SUITE_P(BothSkins, SkinTree, ::testing::Values("DustyBlue", "Dark"));

TEST(KitFonts, WindowsFontNamesReachTheChineseFont)
{
    // Nothing in this program installs the mapping: the kit does it when the
    // application object is created. A second call adds nothing.
    for (int pass = 0; pass < 2; ++pass) {
        // Both ends of the pattern are anchored so that a longer family name is not counted.
        // Exactly 1 rules out a missing mapping and a doubled one alike.
        const QStringList substitutes = QFont::substitutes("Microsoft YaHei");
        EXPECT_EQ(
            substitutes.filter(QRegularExpression("^wenquanyi zen hei$", QRegularExpression::CaseInsensitiveOption))
                .size(),
            1)
            << pass << " " << substitutes.join(",").toStdString();
        for (const char* name : {"Microsoft YaHei", "SimSun", "\xe5\xbe\xae\xe8\xbd\xaf\xe9\x9b\x85\xe9\xbb\x91"}) {
            const QFont font(QString::fromUtf8(name));
            // QFontInfo tells the family really chosen, while the QFont itself would only repeat
            // the name asked for.
            EXPECT_TRUE(QFontInfo(font).family().startsWith("WenQuanYi"))
                << name << " -> " << QFontInfo(font).family().toStdString();
            EXPECT_TRUE(QFontMetrics(font).inFont(QChar(0x4E2D))) << name;
        }
        // The call comes after the checks: the first pass sees what was there at start, the second
        // sees the state after one more installation.
        NXGUI::InstallFontSubstitutes();
    }
}

TEST(KitTranslations, InstalledFileTranslatesKitTexts)
{
    // The placeholders are numbered, not in order of appearance: "formkit" fills %2 and "zh" both
    // places of %3, giving Languages/Language_zh/formkit_zh.qm.
    const QString path = QString("%1/Languages/Language_%3/%2_%3.qm").arg(AppDir(), "formkit", "zh");
    QTranslator translator;
    ASSERT_TRUE(translator.load(path)) << path.toStdString();
    QCoreApplication::installTranslator(&translator);
    // A lookup matches the context, here the full class name, together with the source text.
    // Renaming a class or rewording its text without updating the translation file brings back the
    // English.
    EXPECT_EQ(QCoreApplication::translate("NXGUI::NxMessageBox", "OK"), QString::fromUtf8("确定"));
    EXPECT_EQ(QCoreApplication::translate("NXGUI::NxCustomDialog", "Cancel"), QString::fromUtf8("取消"));
    EXPECT_EQ(QCoreApplication::translate("NXGUI::NxDialog", "Close"), QString::fromUtf8("关闭"));
    EXPECT_EQ(QCoreApplication::translate("NXGUI::NxTVWallDisplayWindow", "Dock"), QString::fromUtf8("停靠"));
    EXPECT_EQ(QCoreApplication::translate("NXGUI::NxTVWallDisplayScreen", "TVWall Locked!"),
              QString::fromUtf8("电视墙已锁定！"));
    EXPECT_EQ(QCoreApplication::translate("NXGUI::NxTVWallDisplayVideo", "Requesting stream..."),
              QString::fromUtf8("正在请求码流..."));
    EXPECT_EQ(QCoreApplication::translate("NXGUI::NxPathComboBox", "Select Directory"), QString::fromUtf8("选择目录"));
    // With the translator gone the source text returns, which shows that the Chinese came from
    // this file, and later tests see untranslated texts.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(QCoreApplication::translate("NXGUI::NxMessageBox", "OK"), "OK");
}

} // namespace
