// What the toolkit decides for every form, whatever the window system: which window a form's
// window belongs to, where a form is placed, and what a control whose construction fails leaves
// behind.

#include "Fixture.h"

#include "toolkit/Controls.h"

#include <memory>
#include <stdexcept>

using testing_support::WaitFor;

namespace {

class FormRules : public testing_support::WindowsTest {};

// The settings dialog belongs to the bench, in the window system too: it stays above the bench
// and has no task-bar entry of its own. The bench belongs to nothing.
TEST_F(FormRules, TheDialogBelongsToTheBenchFromItsCreationOn) {
    EXPECT_TRUE(drive::OwnedBy(*Data::Form2, *Main::Form1)); // before it is ever shown
    EXPECT_FALSE(drive::HasOwner(*Main::Form1));
    StartUp();
    OpenDialog();
    EXPECT_TRUE(drive::OwnedBy(*Data::Form2, *Main::Form1));
    drive::ClickAt(*Main::Form1, 10, 10);
    Data::Form2->Hide();
    Main::Form1->Button2->Click();
    ASSERT_TRUE(WaitFor([] { return drive::IsActive(*Data::Form2); }));
    EXPECT_TRUE(drive::OwnedBy(*Data::Form2, *Main::Form1));
}

// A form's position is taken at its first show; the last one asked for before it counts, and
// one asked for afterwards moves nothing.
TEST_F(FormRules, PositionIsTakenOnceAtTheFirstShow) {
    StartUp();
    Data::Form2->SetPosition(300, 150);
    OpenDialog();
    EXPECT_EQ(drive::FramePosition(*Data::Form2), (tk::TPoint{300, 150}));
    Data::Form2->SetPosition(40, 40);
    Data::Form2->Hide();
    Main::Form1->Button2->Click();
    ASSERT_TRUE(WaitFor([] { return drive::IsActive(*Data::Form2); }));
    EXPECT_EQ(drive::FramePosition(*Data::Form2), (tk::TPoint{300, 150}));
}

// A form made after the main form (as the settings dialog is) makes its window at its first use.
// Until then it holds what it is given; its window and its controls' windows, when they are made,
// show just that: its caption and size, the controls' places and texts. Appending to a memo is a
// use (the memo's window knows how its lines end).
TEST_F(FormRules, AFormAfterTheMainFormShowsWhatItWasGivenBeforeItsWindowWasMade) {
    auto form = std::make_unique<tk::TForm>();
    EXPECT_TRUE(form->Waiting());
    form->SetCaption("Skúška");
    form->SetClientSize(220, 130);
    auto* edit = new tk::TEdit(form.get());
    edit->SetBounds(10, 10, 100, 21);
    edit->SetText("3,46");
    auto* memo = new tk::TMemo(form.get());
    memo->SetBounds(10, 40, 150, 70);
    memo->SetText("Memo1");
    EXPECT_TRUE(form->Waiting()); // nothing has used its window yet
    EXPECT_EQ(edit->Text(), "3,46");
    EXPECT_EQ(memo->Text(), "Memo1");

    memo->AppendLine("2.77 mm");
    EXPECT_FALSE(form->Waiting());
    EXPECT_EQ(memo->Text(), "Memo1\n2.77 mm");
    EXPECT_EQ(edit->Text(), "3,46"); // now the window's own

    form->Show();
    ASSERT_TRUE(WaitFor([&] { return drive::IsActive(*form); }));
    EXPECT_EQ(drive::ClientSize(*form), (tk::TSize{220, 130}));
    EXPECT_EQ(drive::Bounds(*edit), (tk::TRect{10, 10, 100, 21}));
    EXPECT_EQ(drive::Bounds(*memo), (tk::TRect{10, 40, 150, 70}));
    EXPECT_EQ(drive::WindowsOf(*form), 1); // shown with its caption
    form->Hide();
}

// A graphic control whose constructor fails after the form took it on.
class FailingBevel : public tk::TBevel {
public:
    explicit FailingBevel(tk::TForm* form) : tk::TBevel(form) {
        throw std::runtime_error("Out of system resources");
    }
};

// A windowed control whose native window cannot be made, as when the system refuses a window.
class FailingField : public tk::TWinControl {
public:
    explicit FailingField(tk::TForm* form) : tk::TWinControl(form) {
        SetBounds(20, 20, 60, 20);
        throw std::runtime_error("Cannot create a control");
    }
};

// Nothing of a failed control stays with its form: the form paints, orders its tab stops, takes
// new controls and goes as if the control had never been asked for. (Under the sanitizers a
// pointer left behind shows as a use after free when the form paints or goes.)
TEST_F(FormRules, AControlWhoseConstructionFailsLeavesNothingBehind) {
    auto form = std::make_unique<tk::TForm>();
    form->SetClientSize(200, 120);
    const auto stopsBefore = form->TabOrdered().size();
    const auto graphicsBefore = form->GraphicControls().size();
    EXPECT_THROW(static_cast<void>(new FailingBevel(form.get())), std::runtime_error);
    EXPECT_THROW(static_cast<void>(new FailingField(form.get())), std::runtime_error);
    EXPECT_EQ(form->GraphicControls().size(), graphicsBefore);
    EXPECT_EQ(form->TabOrdered().size(), stopsBefore);

    auto* button = new tk::TButton(form.get());
    button->SetBounds(10, 10, 75, 25);
    button->SetCaption("OK");
    auto* bevel = new tk::TBevel(form.get());
    bevel->SetBounds(100, 10, 50, 50);
    form->Show();
    ASSERT_TRUE(WaitFor([&] { return form->Visible(); }));
    const drive::Snapshot shown(*form);
    EXPECT_EQ(shown.At(100, 10), drive::Rgb(tk::clBtnShadow)); // the bevel's etched frame
    EXPECT_EQ(form->TabOrdered().size(), stopsBefore + 1);
    form.reset();
    drive::ProcessEvents();
}

// A control deleted before its form leaves the form's lists as well.
TEST_F(FormRules, AControlDeletedBeforeItsFormLeavesIt) {
    auto form = std::make_unique<tk::TForm>();
    auto* first = new tk::TButton(form.get());
    auto* second = new tk::TButton(form.get());
    auto* label = new tk::TLabel(form.get());
    label->SetCaption("Viskozita");
    delete first;
    delete label;
    ASSERT_EQ(form->TabOrdered().size(), 1u);
    EXPECT_EQ(form->TabOrdered().front(), second);
    EXPECT_TRUE(form->GraphicControls().empty());
    form->Show();
    drive::ProcessEvents();
    form.reset();
    drive::ProcessEvents();
}

} // namespace
