#pragma once
// An axis-aligned rectangle given by its minimum and maximum corners.

#include "core/maths/Vector.h"

namespace glutils
{

struct Bounds
{
    math::v2 min;
    math::v2 max;
};

} // namespace glutils
