#pragma once
// Colour conversions between RGB and HSV (vector4s) and the render-state name conversion of the
// script table Z. Main thread only.

class gmMachine;

namespace lumo2d
{
// StringToEnum.
void RegisterDisplayNameFunctions( gmMachine& machine );
// RGBtoHSV and HSVtoRGB.
void RegisterHsvFunctions( gmMachine& machine );
} // namespace lumo2d
