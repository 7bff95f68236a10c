// Where the keys go when a kit dialog opens: its first field, text selected;
// a field the dialog's code chose stays chosen; a dialog without a field keeps
// its OK button; the title bar's buttons are never in the Tab round.
#include "ModalDriver.h"

#include <formkit/dialogs/DialogFocus.h>
#include <formkit/dialogs/NxCustomDialog.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using NXGUI::NxCustomDialog;
using NXGUI::NxDialog;

namespace {

// What the dialog's content holds before its first field, and which widget the
// keys must reach (by object name), with the text it must show selected.
struct FieldCase {
    const char* name;
    std::function<void(QVBoxLayout*)> build;
    const char* expected;
    const char* selected;
    // Run once the content lies in the dialog, before it shows (the dialog's own choice).
    std::function<void(NxCustomDialog&)> then = nullptr;
};

std::ostream& operator<<(std::ostream& out, const FieldCase& c)
{
    return out << c.name;
}

QLineEdit* Line(QVBoxLayout* layout, const char* name, const char* text)
{
    auto* line = new QLineEdit(QString::fromUtf8(text));
    line->setObjectName(name);
    layout->addWidget(line);
    return line;
}

QString SelectedText(QWidget* widget)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->selectedText();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        return spin->findChild<QLineEdit*>()->selectedText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return plain->textCursor().selectedText();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->lineEdit() ? combo->lineEdit()->selectedText() : QString();
    return QString();
}

class FirstField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FirstField, KeysGoThereWithItsTextSelected)
{
    const FieldCase& c = GetParam();
    NxCustomDialog dialog(NxCustomDialog::Ok | NxCustomDialog::Cancel, nullptr, NxDialog::CloseButtonHint);
    dialog.SetCloseAnimaEnable(false);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    c.build(layout);
    dialog.AddCentralWidget(content);
    if (c.then)
        c.then(dialog);
    dialog.show();
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return dialog.isVisible(); }));
    QWidget* expected = dialog.findChild<QWidget*>(QString::fromLatin1(c.expected));
    ASSERT_NE(expected, nullptr);
    // A spin box types into its own line edit.
    while (expected->focusProxy())
        expected = expected->focusProxy();
    EXPECT_EQ(dialog.focusWidget(), expected)
        << (dialog.focusWidget() ? dialog.focusWidget()->objectName().toStdString() : std::string("nothing"));
    EXPECT_EQ(SelectedText(expected), QString::fromUtf8(c.selected));
    dialog.reject();
}

INSTANTIATE_TEST_SUITE_P(
    Contents, FirstField,
    ::testing::Values(
        FieldCase{"plain",
                  [](QVBoxLayout* l) {
                      Line(l, "first", "192.168.1.1");
                      Line(l, "second", "x");
                  },
                  "first", "192.168.1.1"},
        FieldCase{"past_what_takes_no_text",
                  [](QVBoxLayout* l) {
                      l->addWidget(new QLabel("Name"));
                      Line(l, "readOnly", "fixed")->setReadOnly(true);
                      Line(l, "disabled", "off")->setEnabled(false);
                      Line(l, "hidden", "away")->hide();
                      Line(l, "clickOnly", "click")->setFocusPolicy(Qt::ClickFocus);
                      auto* list = new QComboBox;
                      list->addItems({"a", "b"});
                      l->addWidget(list);
                      Line(l, "field", "");
                  },
                  "field", ""},
        FieldCase{"chosen_by_the_dialog",
                  [](QVBoxLayout* l) {
                      Line(l, "name", "operator");
                      Line(l, "password", "");
                  },
                  "password", "", [](NxCustomDialog& d) { d.findChild<QWidget*>("password")->setFocus(); }},
        // A field that took the focus while it was a child of another window
        // (the home page's plan dialog builds its body so).
        FieldCase{"focused_before_it_moved_in",
                  [](QVBoxLayout* l) {
                      QWidget elsewhere;
                      auto* field = new QLineEdit("Hall", &elsewhere);
                      field->setObjectName("moved");
                      field->setFocus();
                      l->addWidget(field);
                  },
                  "moved", "Hall"},
        FieldCase{"spin_box",
                  [](QVBoxLayout* l) {
                      auto* spin = new QSpinBox;
                      spin->setObjectName("spin");
                      spin->setValue(42);
                      l->addWidget(spin);
                  },
                  "spin", "42"},
        FieldCase{"editable_combo_box",
                  [](QVBoxLayout* l) {
                      auto* combo = new QComboBox;
                      combo->setObjectName("combo");
                      combo->setEditable(true);
                      combo->addItem("Monaco");
                      l->addWidget(combo);
                  },
                  "combo", "Monaco"},
        FieldCase{"text_edit",
                  [](QVBoxLayout* l) {
                      auto* text = new QPlainTextEdit("Welcome");
                      text->setObjectName("text");
                      l->addWidget(text);
                  },
                  "text", "Welcome"},
        FieldCase{"no_field", [](QVBoxLayout* l) { l->addWidget(new QLabel("Are you sure?")); }, "OkButton", ""}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

TEST(FirstField, TitleButtonsAreOutOfTheTabRound)
{
    NxDialog dialog(nullptr, NxDialog::MinMaxButtonsHint | NxDialog::CloseButtonHint);
    for (const char* name : {"pMinBtn", "pMaxBtn", "pCloseBtn"}) {
        auto* button = dialog.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << name;
    }
    // Nothing to type into: no field, and the dialog's focus stays where it was.
    EXPECT_EQ(NXGUI::FirstField(&dialog), nullptr);
    NXGUI::FocusFirstField(&dialog);
    EXPECT_EQ(dialog.focusWidget(), nullptr);
}

// Shown again, the dialog keeps the field the operator left, its text selected anew.
TEST(FirstField, ShownAgainKeepsTheFieldLeft)
{
    NxCustomDialog dialog(NxCustomDialog::Ok | NxCustomDialog::Cancel, nullptr, NxDialog::CloseButtonHint);
    dialog.SetCloseAnimaEnable(false);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    QLineEdit* first = Line(layout, "first", "one");
    QLineEdit* second = Line(layout, "second", "two");
    dialog.AddCentralWidget(content);
    dialog.show();
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return dialog.isVisible(); }));
    EXPECT_EQ(dialog.focusWidget(), first);
    second->setFocus();
    second->deselect();
    dialog.hide();
    dialog.show();
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return dialog.isVisible(); }));
    EXPECT_EQ(dialog.focusWidget(), second);
    EXPECT_EQ(second->selectedText(), QStringLiteral("two"));
    dialog.reject();
}

} // namespace
