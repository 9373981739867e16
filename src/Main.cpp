#include "Main.h"

#include "Data.h"
#include "Version.h"

#include "toolkit/Canvas.h"

#include <algorithm>
#include <limits>

namespace Main {

TForm1* Form1 = nullptr;
std::int32_t LowerMarkDistance = 0;

namespace {

constexpr int MarkLeft = 120;
constexpr int MarkEnd = 240; // the line's end point, which is not drawn
constexpr int UpperMarkRow = 110;
constexpr int PixelsPerCentimetre = 6;

// A distance typed far outside the field's range must not overflow the row: rows beyond the
// window are simply not seen.
int LowerMarkRow(std::int32_t distance) {
    const std::int64_t row = std::int64_t{PixelsPerCentimetre} * distance + UpperMarkRow;
    return static_cast<int>(std::clamp<std::int64_t>(row, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

void HorizontalLine(tk::TCanvas* canvas, int row) {
    canvas->MoveTo(MarkLeft, row);
    canvas->LineTo(MarkEnd, row);
}

} // namespace

TForm1::TForm1() {
    SetCaption("Kalvorn");
    SetPosition(208, 120);
    SetOuterSize(270, 600);
    SetColor(tk::clBtnFace);

    // Graphic parts in stacking order: the ball lies over the tube's frame.
    Bevel1 = new tk::TBevel(this);
    Bevel1->SetBounds(120, 32, 121, 520);

    Label1 = new tk::TLabel(this);
    Label1->SetFont(tk::TFont{"Courier New", 27, true, tk::clWindowText});
    Label1->SetBounds(48, 0, 0, 0);
    Label1->SetCaption("Viskozita");

    Shape3 = new tk::TShape(this);
    Shape3->SetBrushColor(tk::clBlack);
    Shape3->SetPenColor(tk::clBlack);
    Shape3->SetBounds(170, 44, 10, 10);

    const tk::TFont displayFont{"MS Sans Serif", 32, false, tk::clWindowText};
    Label2 = new tk::TLabel(this);
    Label2->SetFont(displayFont);
    Label2->SetBounds(8, 272, 0, 0);
    Label2->SetCaption("0.00");

    Label3 = new tk::TLabel(this);
    Label3->SetFont(displayFont);
    Label3->SetBounds(96, 272, 0, 0);
    Label3->SetCaption("s");

    Label4 = new tk::TLabel(this);
    Label4->SetBounds(8, 496, 0, 0);
    Label4->SetCaption("Kalvorn " KALVORN_VERSION);

    Label5 = new tk::TLabel(this);
    Label5->SetBounds(8, 512, 0, 0);
    Label5->SetCaption(KALVORN_YEAR);

    Button2 = new tk::TButton(this);
    Button2->SetBounds(0, 360, 75, 25);
    Button2->SetCaption("&Nastavenia");
    Button2->SetTabOrder(0);
    Button2->OnClick = [this](tk::TObject* sender) { Button2Click(sender); };

    Button1 = new tk::TButton(this);
    Button1->SetBounds(8, 40, 75, 25);
    Button1->SetCaption("&Start");
    Button1->SetTabOrder(1);

    Memo1 = new tk::TMemo(this);
    Memo1->SetBounds(8, 136, 97, 97);
    Memo1->SetText("Memo1");
    Memo1->SetTabOrder(2);

    Button3 = new tk::TButton(this);
    Button3->SetBounds(8, 80, 73, 25);
    Button3->SetCaption("Start/Stop");
    Button3->SetTabOrder(3);

    Timer1 = new tk::TTimer(this);
    Timer1->SetInterval(100);

    OnActivate = [this](tk::TObject* sender) { FormActivate(sender); };
}

void TForm1::DrawMarks() {
    tk::TCanvas* canvas = Canvas();
    HorizontalLine(canvas, UpperMarkRow);
    // Paint out the lower mark that the previous call drew; the first call finds the distance
    // at 0 and so paints out the upper mark it has just drawn.
    canvas->Pen()->Color = tk::clBtnFace;
    HorizontalLine(canvas, LowerMarkRow(LowerMarkDistance));
    LowerMarkDistance = Data::Form2->SpinEdit1->Value();
    canvas->Pen()->Color = tk::clBlack;
    HorizontalLine(canvas, LowerMarkRow(LowerMarkDistance));
}

void TForm1::FormActivate(tk::TObject* /*Sender*/) {
    DrawMarks();
}

void TForm1::Button2Click(tk::TObject* /*Sender*/) {
    Data::Form2->Show();
}

} // namespace Main
