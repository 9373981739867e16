// The CPU cost of one tick of a fall: the bench window and the settings dialog are created as at
// start-up on Qt's offscreen platform, the bench is shown and activated, and then each fall starts
// with one Start and runs tick by tick until the ball stops. The clock is the benchmark's: every
// tick advances it by 100 ms, so the fall is the same one the program shows, without waiting.
//
// A tick is what the program's timer runs (the handler: stopwatch display, the ball moved and
// repainted at once, the marks drawn again) plus the deferred paint of the strokes that the event
// loop does right after it. Both are timed with the process's CPU clock and reported apart.
//
// Usage: bench_tick [--falls N] [--warm-up N]. Under callgrind, --toggle-collect='*RunTick*'
// counts the instructions of the ticks only, those of the warm-up falls included.

#include "Data.h"
#include "Main.h"

#include "toolkit/Application.h"
#include "toolkit/Clock.h"
#include "toolkit/Timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <numeric>
#include <string>
#include <vector>

namespace {

double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct TickCost {
    double handlerMs = 0;
    double totalMs = 0;
};

// Kept out of line so that callgrind can count exactly these instructions.
[[gnu::noinline]] TickCost RunTick() {
    TickCost cost;
    const double start = CpuMs();
    tk::Application->CallHandler(Main::Form1->Timer1->OnTimer, Main::Form1->Timer1);
    const double handled = CpuMs();
    QCoreApplication::sendPostedEvents();
    const double painted = CpuMs();
    cost.handlerMs = handled - start;
    cost.totalMs = painted - start;
    return cost;
}

void Report(const char* name, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const double mean =
        std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
    auto at = [&](double q) {
        return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
    };
    std::printf("%-22s median %.4f  mean %.4f  min %.4f  p90 %.4f  max %.4f  (ms CPU)\n", name,
                at(0.5), mean, values.front(), at(0.9), values.back());
}

int Argument(int argc, char** argv, const std::string& name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name)
            return std::atoi(argv[i + 1]);
    return fallback;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    const int falls = std::max(1, Argument(argc, argv, "--falls", 10));
    const int warmUp = std::max(0, Argument(argc, argv, "--warm-up", 1));

    std::vector<std::string> errors;
    tk::SetErrorReport(
        [&](const std::string&, const std::string& message) { errors.push_back(message); });

    tk::TApplication application(argc, argv);
    tk::Application->Initialize();
    tk::Application->CreateForm(Main::Form1);
    tk::Application->CreateForm(Data::Form2);

    int activations = 0;
    const tk::TNotifyEvent activate = Main::Form1->OnActivate;
    Main::Form1->OnActivate = [&](tk::TObject* sender) {
        ++activations;
        activate(sender);
    };
    Main::Form1->Show();
    QElapsedTimer waited;
    waited.start();
    while (activations == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    if (activations == 0) {
        std::fputs("bench_tick: the bench window was never activated\n", stderr);
        return 1;
    }

    int now = 10 * 3'600'000;
    tk::SetClockSource([&] { return now; });

    std::vector<double> handler;
    std::vector<double> total;
    std::vector<int> ticksPerFall;
    for (int fall = 0; fall < warmUp + falls; ++fall) {
        Main::Form1->Button1->Click();
        QCoreApplication::sendPostedEvents();
        int ticks = 0;
        while (Main::Form1->Timer1->Enabled() && ticks < 100'000) {
            now += 100;
            const TickCost cost = RunTick();
            ++ticks;
            if (fall >= warmUp) {
                handler.push_back(cost.handlerMs);
                total.push_back(cost.totalMs);
            }
        }
        if (fall >= warmUp)
            ticksPerFall.push_back(ticks);
    }
    tk::SetClockSource({});

    if (!errors.empty()) {
        std::fprintf(stderr, "bench_tick: the fall reported an error: %s\n", errors[0].c_str());
        return 1;
    }
    if (handler.empty()) {
        std::fputs("bench_tick: no tick was measured\n", stderr);
        return 1;
    }
    std::printf("falls %d, ticks %zu (%d to %d a fall)\n", falls, handler.size(),
                *std::min_element(ticksPerFall.begin(), ticksPerFall.end()),
                *std::max_element(ticksPerFall.begin(), ticksPerFall.end()));
    Report("tick handler", handler);
    Report("tick with its paint", total);
    return 0;
}
