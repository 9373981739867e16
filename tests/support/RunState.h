#pragma once
// The caller's side of the fall model for checks that run it without the bench window: the
// variables of the bench's run state that the model reads and stores into, all zero as at the
// program's start.

#include <cstdint>

struct RunState {
    std::uint32_t Seed = 0;
    double Radius = 0;
    double BodyDensity = 0;
    double LiquidDensity = 0;
    double TableViscosity = 0;
    double Viscosity = 0;
    double Velocity = 0;
    double BallLeft = 0;
    double BallTop = 0;
};
