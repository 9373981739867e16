#pragma once
// The settings dialog: the one store of the experiment's settings. Whoever needs a setting reads
// the field at that moment; OK only hides the dialog.

#include "toolkit/Controls.h"
#include "toolkit/SpinEdit.h"

namespace Data {

// The names (TForm2, Form2, SpinEdit1, the unit's name Data) follow the toolkit's naming, kind plus
// number, as the bench window's do: intended.
class TForm2 : public tk::TForm {
public:
    TForm2();

    tk::TButton* Button1;
    tk::TLabel* Label2;
    tk::TLabel* Label3;
    tk::TLabel* Label4;
    tk::TLabel* Label5;
    tk::TLabel* Label6;
    tk::TEdit* Edit1;         // nominal ball diameter, mm, as text
    tk::TSpinEdit* SpinEdit1; // distance between the marks, cm
    tk::TSpinEdit* SpinEdit2; // ball density, kg/m3
    tk::TSpinEdit* SpinEdit3; // liquid density, kg/m3
    tk::TSpinEdit* SpinEdit4; // viscosity option
    tk::TLabel* Label1;
    tk::TSpinEdit* SpinEdit5; // inner tube diameter, cm

    void Button1Click(tk::TObject* Sender);
};

extern TForm2* Form2;

} // namespace Data
