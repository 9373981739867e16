/*
 * Builds the settings dialog in code: the constructor creates each label and input at fixed pixel
 * positions, takes the starting values from SettingsTable, and finally gives each input an
 * accessible name from its label. Nothing is copied out when the dialog closes. The bench window
 * reads the controls through Form2, so their contents must outlast hiding.
 */
#include "Data.h"

#include "SettingsTable.h"

#include <string>

namespace Data {

// Main.cpp dereferences this without a null check, so the dialog must exist before a handler there
// reads a setting.
TForm2* Form2 = nullptr;

namespace {

tk::TLabel* MakeLabel(TForm2* form, int left, int top, const char* caption) {
    auto* label = new tk::TLabel(form);
    label->SetFont(tk::TFont{"Arial", 13, true, tk::clWindowText});
    label->SetBounds(left, top, 0, 0);
    label->SetCaption(caption);
    return label;
}

// A field is announced by the caption of the label beside it, without its trailing blank.
void NameAfter(tk::TWinControl* field, const tk::TLabel* label) {
    std::string name = label->Caption();
    // Strips every trailing space but keeps the colon: "Priemer [mm]: " becomes "Priemer [mm]:".
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    field->SetAccessibleName(name);
}

tk::TSpinEdit* MakeSpinEdit(TForm2* form, int top, int tabOrder,
                            const SettingsTable::WholeField& field) {
    auto* spin = new tk::TSpinEdit(form);
    spin->SetBounds(184, top, 57, 22);
    spin->SetTabOrder(tabOrder);
    spin->SetMinValue(field.MinValue);
    spin->SetMaxValue(field.MaxValue);
    spin->SetIncrement(field.Increment);
    spin->SetValue(field.Initial);
    return spin;
}

} // namespace

TForm2::TForm2() {
    SetCaption("Zadaj pociatocne hodnoty");
    SetBorderStyle(tk::TBorderStyle::bsDialog);
    SetPosition(896, 73);
    SetClientSize(275, 228);
    SetColor(tk::clBtnFace);

    Button1 = new tk::TButton(this);
    Button1->SetBounds(176, 200, 75, 25);
    Button1->SetCaption("OK");
    Button1->SetTabOrder(0);
    Button1->OnClick = [this](tk::TObject* sender) { Button1Click(sender); };

    Label2 = MakeLabel(this, 80, 16, "Priemer [mm]: ");
    Label3 = MakeLabel(this, 32, 96, "Hustota telesa [kg/m3]: ");
    Label4 = MakeLabel(this, 8, 120, "Hustota kvapaliny [kg/m3]: ");
    Label5 = MakeLabel(this, 96, 40, "Dráha [cm]: ");
    Label6 = MakeLabel(this, 16, 144, "Možnosti dyn. viskozity: ");

    Edit1 = new tk::TEdit(this);
    Edit1->SetBounds(184, 16, 41, 21);
    Edit1->SetTabOrder(1);
    // Free text, unlike the spin fields: it is parsed only at Start, where a malformed number
    // throws.
    Edit1->SetText(std::string(SettingsTable::DiameterText));

    SpinEdit1 = MakeSpinEdit(this, 40, 2, SettingsTable::Distance);
    SpinEdit2 = MakeSpinEdit(this, 96, 3, SettingsTable::BallDensity);
    SpinEdit3 = MakeSpinEdit(this, 120, 4, SettingsTable::LiquidDensity);
    SpinEdit4 = MakeSpinEdit(this, 144, 5, SettingsTable::Option);

    Label1 = MakeLabel(this, 32, 67, "Priemer trubice [cm]: ");
    // Sits between the rows at 40 and 96 but has the last tab order, 6.
    SpinEdit5 = MakeSpinEdit(this, 67, 6, SettingsTable::Tube);

    // Runs last because it reads finished captions. Pairs share a row, not a number: SpinEdit1 and
    // Label5 are both at 40.
    NameAfter(Edit1, Label2);
    NameAfter(SpinEdit1, Label5);
    NameAfter(SpinEdit5, Label1);
    NameAfter(SpinEdit2, Label3);
    NameAfter(SpinEdit3, Label4);
    NameAfter(SpinEdit4, Label6);
}

void TForm2::Button1Click(tk::TObject* /*Sender*/) {
    Hide();
}

} // namespace Data
