// Every control of both windows has a name for screen readers, painted ones included.

#include "QtFixture.h"

#include <QAccessible>
#include <QToolButton>

#include <set>

using testing_support::W;

namespace {

// The names of an interface's children, one level down.
std::multiset<std::string> ChildNames(QAccessibleInterface* parent) {
    // A multiset keeps duplicates, so a count of 1 also proves that no second child has the same
    // name.
    std::multiset<std::string> names;
    for (int i = 0; i < parent->childCount(); ++i)
        if (QAccessibleInterface* child = parent->child(i))
            names.insert(child->text(QAccessible::Name).toStdString());
    return names;
}

// The widget must have an accessible interface, as the query's result is used without a null
// check.
std::string NameOf(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).toStdString();
}

class Accessibility : public testing_support::WindowsTest {};

TEST_F(Accessibility, BenchNamesEveryPartAndFollowsTheDisplay) {
    StartUp();
    QAccessibleInterface* bench = QAccessible::queryAccessibleInterface(W(Main::Form1));
    ASSERT_NE(bench, nullptr);
    // Collected before the caption changes below, so the display still counts as "0.00".
    const std::multiset<std::string> names = ChildNames(bench);
    // Whole strings are compared, so "Start" does not match "Start/Stop". The button captioned
    // "&Start" is expected without its mnemonic mark.
    for (const char* expected :
         {"Start", "Start/Stop", "Nastavenia", "Záznam priemerov guľôčok", "0.00", "s", "Viskozita",
          "Trubica", "Guľôčka", "Kalvorn 1.0.0", "2026"})
        EXPECT_EQ(names.count(expected), 1u) << expected;
    EXPECT_EQ(names.count(""), 0u);

    // The display is read out as the time it shows, at its place on the screen.
    Main::Form1->Label2->SetCaption("22.60");
    // Without this flag the test would pass if no child had the new name, since the checks in the
    // loop would be skipped.
    bool found = false;
    for (int i = 0; i < bench->childCount(); ++i) {
        QAccessibleInterface* child = bench->child(i);
        if (child->text(QAccessible::Name) == QStringLiteral("22.60")) {
            found = true;
            EXPECT_EQ(child->role(), QAccessible::StaticText);
            // Accessible rectangles are in screen coordinates, so the label's place in the window
            // is mapped before comparing.
            EXPECT_EQ(child->rect().topLeft(), W(Main::Form1)->mapToGlobal(QPoint(8, 272)));
            EXPECT_EQ(child->parent(), bench);
            // Looking up a child's index must undo child(i).
            EXPECT_EQ(bench->indexOfChild(child), i);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(Accessibility, DialogFieldsAreNamedByTheirLabels) {
    StartUp();
    OpenDialog();
    const std::vector<std::pair<tk::TWinControl*, const char*>> fields = {
        {Data::Form2->Edit1, "Priemer [mm]:"},
        {Data::Form2->SpinEdit1, "Dráha [cm]:"},
        {Data::Form2->SpinEdit5, "Priemer trubice [cm]:"},
        {Data::Form2->SpinEdit2, "Hustota telesa [kg/m3]:"},
        {Data::Form2->SpinEdit3, "Hustota kvapaliny [kg/m3]:"},
        {Data::Form2->SpinEdit4, "Možnosti dyn. viskozity:"},
        {Data::Form2->Button1, "OK"},
    };
    for (const auto& [control, name] : fields) {
        // Asks the widget that takes the keyboard focus, which may lie inside the control's own
        // widget.
        EXPECT_EQ(NameOf(tk::qt::FocusWidgetOf(*control)), name);
        // A control without tool buttons passes through this loop unchecked.
        for (QToolButton* step : tk::qt::WidgetOf(*control)->findChildren<QToolButton*>())
            EXPECT_FALSE(NameOf(step).empty()) << name;
    }
    const std::multiset<std::string> names =
        ChildNames(QAccessible::queryAccessibleInterface(W(Data::Form2)));
    // The trailing space tells the label from its field, whose expected name ends at the colon.
    EXPECT_EQ(names.count("Priemer [mm]: "), 1u); // the label itself
    EXPECT_EQ(names.count(""), 0u);
}

} // namespace
