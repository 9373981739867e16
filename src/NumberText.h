#pragma once
// Placeholder until the number text rules land.
