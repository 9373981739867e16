#pragma once
// The bench window: the tube with its two marks, the ball, the buttons, the stopwatch display
// and the diameter log. The marks are strokes on the window's canvas, drawn by DrawMarks at
// the distance that the settings dialog holds at that moment.

#include "toolkit/Controls.h"
#include "toolkit/Timer.h"

#include <cstdint>

namespace Main {

class TForm1 : public tk::TForm {
public:
    TForm1();

    tk::TLabel* Label1;   // heading
    tk::TShape* Shape3;   // the ball
    tk::TTimer* Timer1;   // drives a running fall
    tk::TBevel* Bevel1;   // the tube
    tk::TButton* Button2; // opens the settings
    tk::TButton* Button1; // Start
    tk::TMemo* Memo1;     // log of ball diameters
    tk::TButton* Button3; // Start/Stop
    tk::TLabel* Label2;   // stopwatch display
    tk::TLabel* Label3;   // its unit
    tk::TLabel* Label4;   // credit
    tk::TLabel* Label5;   // credit

    void Button2Click(tk::TObject* Sender);
    void FormActivate(tk::TObject* Sender);
    void DrawMarks();
};

extern TForm1* Form1;

// Distance in cm at which DrawMarks last drew the lower mark; 0 before the first call.
extern std::int32_t LowerMarkDistance;

} // namespace Main
