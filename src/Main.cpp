#include "Main.h"

#include "Data.h"
#include "FallModel.h"
#include "Marks.h"
#include "NumberText.h"
#include "Version.h"

#include "toolkit/Application.h"
#include "toolkit/Canvas.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace Main {

TForm1* Form1 = nullptr;

FallModel::RunState Run;
tk::TDateTime StartTime = 0;
tk::TDateTime TickTime = 0;
double& Radius = Run.Radius;
double& BodyDensity = Run.BodyDensity;
double& LiquidDensity = Run.LiquidDensity;
double& Viscosity = Run.Viscosity;
double& Velocity = Run.Velocity;
double& BallLeft = Run.BallLeft;
double& BallTop = Run.BallTop;
std::int32_t MarkCount = 0;
std::array<std::int32_t, 2> MarkTimes{};
std::int32_t LowerMarkDistance = 0;
std::uint32_t& RandSeed = Run.RandSeed;
double& TableViscosity = Run.TableViscosity;

void ResetRunState() {
    Run = {};
    StartTime = TickTime = 0;
    MarkCount = 0;
    MarkTimes = {};
    LowerMarkDistance = 0;
}

namespace {

constexpr int MarkLeft = 120;
constexpr int MarkEnd = 240; // the line's end point, which is not drawn

void HorizontalLine(tk::TCanvas* canvas, int row) {
    canvas->MoveTo(MarkLeft, row);
    canvas->LineTo(MarkEnd, row);
}

// Milliseconds from one time of day to a later one, across midnight too.
std::int32_t MillisecondsSince(std::int32_t from, std::int32_t to) {
    const std::int32_t difference = (to - from) % tk::MSecsPerDay;
    return difference < 0 ? difference + tk::MSecsPerDay : difference;
}

// The nominal diameter in mm from the dialog's text. Text that is no decimal number would
// otherwise fall silently as some ball the student never asked for.
double NominalDiameter(const std::string& text) {
    const NumberText::DecimalReading reading = NumberText::ReadDecimal(text);
    switch (reading.kind) {
    case NumberText::DecimalReading::Kind::Number:
        return reading.value;
    case NumberText::DecimalReading::Kind::Overflow:
        throw FallModel::EOverflow{};
    case NumberText::DecimalReading::Kind::Malformed:
        break;
    }
    throw std::invalid_argument("Priemer gule \"" + NumberText::Abbreviated(text, 40) +
                                "\" nie je číslo. Zadajte ho s desatinnou bodkou, napríklad 3.46.");
}

// The settings a Start reads from the dialog, in the order it reads them. A diameter text that is
// no number ends the Start here, before the random draw.
FallModel::StartSettings ReadStartSettings() {
    FallModel::StartSettings settings;
    settings.NominalDiameter = NominalDiameter(Data::Form2->Edit1->Text());
    settings.Tube = Data::Form2->SpinEdit5->Value();
    settings.BodyDensity = Data::Form2->SpinEdit2->Value();
    settings.LiquidDensity = Data::Form2->SpinEdit3->Value();
    settings.Option = Data::Form2->SpinEdit4->Value();
    return settings;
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
    Bevel1->SetAccessibleName("Trubica");

    Label1 = new tk::TLabel(this);
    Label1->SetFont(tk::TFont{"Courier New", 27, true, tk::clWindowText});
    Label1->SetBounds(48, 0, 0, 0);
    Label1->SetCaption("Viskozita");

    Shape3 = new tk::TShape(this);
    Shape3->SetBrushColor(tk::clBlack);
    Shape3->SetPenColor(tk::clBlack);
    Shape3->SetBounds(170, 44, 10, 10);
    Shape3->SetAccessibleName("Guľôčka");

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
    Button1->OnClick = [this](tk::TObject* sender) { Button1Click(sender); };

    Memo1 = new tk::TMemo(this);
    Memo1->SetBounds(8, 136, 97, 97);
    // The log's first line is the memo's own name, as the toolkit fills a new memo: intended,
    // every log has always begun with it.
    Memo1->SetText("Memo1");
    Memo1->SetTabOrder(2);
    Memo1->SetAccessibleName("Záznam priemerov guľôčok");

    Button3 = new tk::TButton(this);
    Button3->SetBounds(8, 80, 73, 25);
    Button3->SetCaption("Start/Stop");
    Button3->SetTabOrder(3);
    Button3->OnClick = [this](tk::TObject* sender) { Button3Click(sender); };

    Timer1 = new tk::TTimer(this);
    Timer1->SetInterval(100);
    Timer1->OnTimer = [this](tk::TObject* sender) { Timer1Timer(sender); };

    OnActivate = [this](tk::TObject* sender) { FormActivate(sender); };
}

void TForm1::DrawMarks() {
    tk::TCanvas* canvas = Canvas();
    HorizontalLine(canvas, Marks::UpperRow);
    // Paint out the lower mark that the previous call drew. The first call finds the distance at
    // 0 and so paints out the upper mark it has just drawn: intended, the bench has always shown
    // only the lower mark until the marks are drawn again.
    canvas->Pen()->Color = tk::clBtnFace;
    HorizontalLine(canvas, Marks::LowerRow(LowerMarkDistance));
    LowerMarkDistance = Data::Form2->SpinEdit1->Value();
    canvas->Pen()->Color = tk::clBlack;
    HorizontalLine(canvas, Marks::LowerRow(LowerMarkDistance));
}

void TForm1::Button1Click(tk::TObject* /*Sender*/) {
    StartTime = tk::Time();
    MarkCount = 0;
    DrawMarks();
    Timer1->SetEnabled(true);
    try {
        // The model's steps place the ball through UpdateBall, for 1 ms (FirstPlacementMs,
        // intended), and give the line for the log.
        Memo1->AppendLine(FallModel::Start(ReadStartSettings(), Run, tk::DecimalSeparator(),
                                           [this](std::int32_t elapsed) { UpdateBall(elapsed); }));
    } catch (...) {
        // A failed Start ends the run before the error box opens: no tick is to run under it,
        // and none is to fail again on the same state.
        Timer1->SetEnabled(false);
        throw;
    }
}

void TForm1::Timer1Timer(tk::TObject* /*Sender*/) {
    TickTime = tk::Time();
    const std::int32_t tickMs = tk::MilliSecondOfTheDay(TickTime);
    const std::int32_t elapsed = MillisecondsSince(tk::MilliSecondOfTheDay(StartTime), tickMs);
    if (MarkCount < 2) {
        const std::int32_t running = MarkCount == 0 ? 0 : MillisecondsSince(MarkTimes[0], tickMs);
        Label2->SetCaption(NumberText::FormatMilliseconds(running));
    }
    try {
        UpdateBall(elapsed);
    } catch (...) {
        Timer1->SetEnabled(false); // reported once, not ten times a second
        throw;
    }
}

void TForm1::UpdateBall(std::int32_t elapsed) {
    const FallModel::Placement place = FallModel::Move(elapsed, Run);
    Shape3->SetLeft(place.Left);
    Shape3->SetTop(place.Top);
    Shape3->Repaint();
    DrawMarks();
    if (place.Stop)
        Timer1->SetEnabled(false);
}

void TForm1::Button3Click(tk::TObject* /*Sender*/) {
    if (MarkCount == std::numeric_limits<std::int32_t>::max())
        return; // long past the second press: nothing to store or show
    ++MarkCount;
    if (MarkCount == 1 || MarkCount == 2)
        MarkTimes[static_cast<std::size_t>(MarkCount - 1)] = tk::MilliSecondOfTheDay(tk::Time());
    if (MarkCount == 2) {
        MarkTimes[1] = MillisecondsSince(MarkTimes[0], MarkTimes[1]);
        Label2->SetCaption(NumberText::FormatMilliseconds(MarkTimes[1]));
    }
}

void TForm1::FormActivate(tk::TObject* /*Sender*/) {
    DrawMarks();
}

void TForm1::Button2Click(tk::TObject* /*Sender*/) {
    Data::Form2->Show();
}

} // namespace Main
