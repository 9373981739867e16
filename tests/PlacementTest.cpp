// Where a window goes, by the frames a window manager reports: placed once, by its frame, and
// after that the user's moves stand.

#include "Placement.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using tk::TPlacement;
using tk::TPoint;
using tk::TRect;
using tk::TSize;
using tk::TWindowGeometry;

constexpr TPoint wanted{208, 120};

// A framed window: a 4-pixel border and a 20-pixel title bar around a client area at (x, y).
TWindowGeometry FramedWithClientAt(int x, int y) {
    return {TRect{x - 4, y - 24, 270, 600}, TRect{x, y, 262, 572}};
}

TWindowGeometry FramedWithFrameAt(int x, int y) {
    return FramedWithClientAt(x + 4, y + 24);
}

TWindowGeometry Unframed(int x, int y) {
    return {TRect{x, y, 270, 600}, TRect{x, y, 270, 600}};
}

TEST(Placement, TheFirstFramedReportDecidesOnce) {
    struct Case {
        std::string name;
        TWindowGeometry first;
        std::optional<TPoint> move;
    };
    const std::vector<Case> cases = {
        {"frame where asked", FramedWithFrameAt(208, 120), std::nullopt},
        {"client area where the frame was asked", FramedWithClientAt(208, 120), wanted},
        {"placed by the window manager itself", FramedWithFrameAt(0, 0), wanted},
        {"a pixel off where asked", FramedWithFrameAt(209, 120), wanted},
    };
    for (const Case& c : cases) {
        TPlacement placement;
        placement.Want(wanted);
        EXPECT_EQ(placement.Reported(c.first), c.move) << c.name;
        EXPECT_TRUE(placement.Settled()) << c.name;
    }
}

TEST(Placement, NothingMovesTheWindowAfterPlacement) {
    // Whatever comes later (the user's moves, a window manager that keeps the frame off where
    // it was asked, exposures), even a client area back at the asked corner.
    TPlacement placement;
    placement.Want(wanted);
    ASSERT_EQ(placement.Reported(FramedWithClientAt(208, 120)), wanted);
    for (const TWindowGeometry& later : {FramedWithClientAt(208, 120), FramedWithFrameAt(500, 20),
                                         FramedWithFrameAt(207, 119), FramedWithClientAt(208, 120)})
        EXPECT_EQ(placement.Reported(later), std::nullopt);
    placement.Want(TPoint{10, 10}); // a position given after the first show changes nothing
    EXPECT_EQ(placement.Reported(FramedWithClientAt(208, 120)), std::nullopt);
}

TEST(Placement, AnUnframedWindowWaitsForItsFrame) {
    // Mapped but not yet framed: the window sits where it was put; the frame's first report
    // still decides.
    TPlacement placement;
    placement.Want(wanted);
    EXPECT_EQ(placement.Reported(Unframed(208, 120)), std::nullopt);
    EXPECT_EQ(placement.Reported(Unframed(0, 0)), std::nullopt);
    // Halfway through the framing: the frame's size is known, its place not yet.
    EXPECT_EQ(placement.Reported({TRect{208, 120, 270, 600}, TRect{208, 120, 262, 572}}),
              std::nullopt);
    EXPECT_FALSE(placement.Settled());
    EXPECT_EQ(placement.Reported(FramedWithClientAt(208, 120)), wanted);
    EXPECT_TRUE(placement.Settled());
}

TEST(Placement, NoPositionAskedMeansNoMove) {
    TPlacement placement;
    EXPECT_EQ(placement.Reported(FramedWithClientAt(208, 120)), std::nullopt);
}

TEST(Placement, SettlingWithoutAFrameEndsPlacement) {
    TPlacement placement;
    placement.Want(wanted);
    placement.Settle();
    EXPECT_EQ(placement.Reported(FramedWithClientAt(208, 120)), std::nullopt);
}

TEST(Placement, ClientSizeIsTheOuterSizeLessTheFrame) {
    EXPECT_EQ(tk::ClientSizeFor(TSize{270, 600}, FramedWithFrameAt(208, 120)), (TSize{262, 572}));
    // Unframed, the client area is the whole window.
    EXPECT_EQ(tk::ClientSizeFor(TSize{270, 600}, Unframed(208, 120)), (TSize{270, 600}));
}

} // namespace
