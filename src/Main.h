#pragma once
// The bench window and the experiment behind it.
//
// Start reads the settings dialog, lets the fall model draw a ball and fix the liquid's
// viscosity, places the ball at the top and logs its diameter; the timer then moves the ball
// about every 100 ms to the place the model gives for the time since Start, until it passes the
// bottom threshold. The ball's place always comes from the clock, never from counting ticks.
// Start/Stop is the student's stopwatch. The marks are strokes on the window's canvas, drawn by
// DrawMarks at the distance that the dialog holds at that moment. The run state below lives for
// the whole program and is written only here.

#include "FallModel.h"

#include "toolkit/Clock.h"
#include "toolkit/Controls.h"
#include "toolkit/Timer.h"

#include <array>
#include <cstdint>

namespace Main {

// TForm1, Form1, Button1, Label2 and the unit's name Main follow the naming of the window toolkit
// ours stands in for, kind plus number: intended, they are the names every handler and every
// reader of the program knows the parts by, not leftovers to tidy up.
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

    void Button1Click(tk::TObject* Sender);
    void Timer1Timer(tk::TObject* Sender);
    void Button2Click(tk::TObject* Sender);
    void FormActivate(tk::TObject* Sender);
    void Button3Click(tk::TObject* Sender);
    void DrawMarks();
    void UpdateBall(std::int32_t elapsed);
};

extern TForm1* Form1;

// The run state, all zero when the program starts. The fall model's part is one record that
// Start and the ticks hand to the model; the names below are its fields.
extern FallModel::RunState Run;
extern tk::TDateTime StartTime; // time of day at the last Start
extern tk::TDateTime TickTime;  // time of day at the latest tick
extern double& Radius;          // m
extern double& BodyDensity;     // kg/m3
extern double& LiquidDensity;   // kg/m3
extern double& Viscosity;       // Pa s, after the wall correction
extern double& Velocity;        // m/s, downwards
extern double& BallLeft;        // pixels
extern double& BallTop;         // pixels, not rounded
extern std::int32_t MarkCount;  // Start/Stop presses since the last Start
// Slot 1: the first press's millisecond of the day; slot 2: the interval in milliseconds.
extern std::array<std::int32_t, 2> MarkTimes;
// Distance in cm at which DrawMarks last drew the lower mark; 0 before the first call.
extern std::int32_t LowerMarkDistance;
// The random generator's seed and the viscosity of the latest option that named a liquid.
extern std::uint32_t& RandSeed;
extern double& TableViscosity;

// Puts the run state back to how the program starts, for tests that start many programs in one.
void ResetRunState();

} // namespace Main
