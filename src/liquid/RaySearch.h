#pragma once
// Ray searches through a mapped wall field: march from start along dir in equal steps until a
// sample lies inside a wall (field value > 0), then report the wall surface point, the normal
// out of the wall and the tangent. Samples are taken at travelled = k x step for whole k with
// k x step < maxLen, at most kMaxRaySamples of them; a step that is not positive or not a number
// takes none. dir is used as given (a unit vector makes travelled a distance). Main thread only.

#include "core/maths/Vector.h"
#include "liquid/TrivialFluidManager.h"
#include "terrain/MappedDistanceField.h"

namespace tidewell
{

struct DistanceFieldSearchResult
{
    math::v2 pos;    // the wall surface point
    math::v2 normal; // unit, out of the wall
    math::v2 edge;   // the normal turned a quarter turn counter-clockwise: along the wall
};

// The result of the last search that hit, aim-target wall checks included; zero at start.
extern DistanceFieldSearchResult s_df_search_result;

// Bounds the work of one search, whatever its step and length.
constexpr int kMaxRaySamples = 1 << 20;

// True on a hit, with result filled; result is left alone on a miss.
bool RaySearchDistanceField( DistanceFieldSearchResult& result, const fluidtest::MappedDistanceField& field,
                             math::v2 start, math::v2 dir, float step, float maxLen );
// The same, counting as misses the samples where the liquid's user byte is 240..247 (soft walls).
bool RaySearchDistanceFieldIgnoreSoft( DistanceFieldSearchResult& result,
                                       const fluidtest::MappedDistanceField& field,
                                       const fluidtest::TrivialFluidManager& liquid, math::v2 start,
                                       math::v2 dir, float step, float maxLen );
// The same with user bytes 232..247 (ice and soft walls).
bool RaySearchDistanceFieldIgnoreIceSoft( DistanceFieldSearchResult& result,
                                          const fluidtest::MappedDistanceField& field,
                                          const fluidtest::TrivialFluidManager& liquid, math::v2 start,
                                          math::v2 dir, float step, float maxLen );

} // namespace tidewell
