#pragma once
// The application's own functions in the script table Z: frame count, splash and cursor,
// clear colour, cameras, memory use, version and store answers, display modes, full
// screen, graphical quality and quitting. Main thread only.

class gmMachine;

// The month and day on which Z.IsTimeMark answers 1.
constexpr int kTimeMarkMonth = 4;
constexpr int kTimeMarkDay = 1;

void RegisterHostFunctions( gmMachine* machine );
