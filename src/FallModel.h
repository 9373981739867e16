#pragma once
// Placeholder until the fall model lands.
