/*
 * Marches a ray through the wall field and reports the first sample inside a wall. The three
 * public searches share March and differ only in its skip test, which can discard a sample by the
 * liquid's user byte before the field is read. A discarded sample doesn't end the march, so a wall
 * further along can still be hit.
 */
#include "liquid/RaySearch.h"

#include <cmath>

namespace tidewell
{

// The searches below write only to the result passed in, so this changes only when a caller passes
// it or assigns to it.
DistanceFieldSearchResult s_df_search_result{};

namespace
{

// The number of samples below maxLen: ceil( maxLen / step ), capped; 0 unless both are positive.
int SampleCount( float step, float maxLen )
{
    if ( !( step > 0.0f ) || !( maxLen > 0.0f ) )
        return 0;
    // A step of 0.5 and a maxLen of 1.2 give ceil( 2.4 ) = 3 samples, at 0, 0.5 and 1.
    const double count = std::ceil( double( maxLen ) / double( step ) );
    // Compared as double before the cast, since a huge or infinite count doesn't fit an int.
    return count < double( kMaxRaySamples ) ? int( count ) : kMaxRaySamples;
}

// The march; skip( p ) makes the sample at p a miss without reading the field.
template <class Skip>
bool March( DistanceFieldSearchResult& result, const fluidtest::MappedDistanceField& field, math::v2 start,
            math::v2 dir, float step, float maxLen, Skip skip )
{
    const int count = SampleCount( step, maxLen );
    for ( int k = 0; k < count; ++k )
    {
        // Computed from k rather than summed, so rounding doesn't build up along the ray.
        const math::v2 p = start + dir * ( float( k ) * step );
        if ( skip( p ) )
            continue;
        const float value = field.pickMappedVal( p );
        // A NaN value counts as a miss too.
        if ( !( value > 0.0f ) )
            continue;
        const math::v2 n = field.pickMappedDir( p, 0.5f ); // deeper into the wall
        // The value serves as the depth: a sample 0.3 inside moves back 0.3 against n to reach the
        // surface.
        result.pos = p - n * value;
        result.normal = n * -1.0f;
        result.edge = { n.y, -n.x };
        return true;
    }
    return false;
}

// March skipping the samples whose liquid user byte lies in first..last.
bool MarchSkipping( DistanceFieldSearchResult& result, const fluidtest::MappedDistanceField& field,
                    const fluidtest::TrivialFluidManager& liquid, math::v2 start, math::v2 dir, float step,
                    float maxLen, int first, int last )
{
    return March( result, field, start, dir, step, maxLen,
                  [&]( math::v2 p )
                  {
                      const int byte = liquid.pickUserData( p );
                      return byte >= first && byte <= last;
                  } );
}

} // namespace

bool RaySearchDistanceField( DistanceFieldSearchResult& result, const fluidtest::MappedDistanceField& field,
                             math::v2 start, math::v2 dir, float step, float maxLen )
{
    return March( result, field, start, dir, step, maxLen, []( math::v2 ) { return false; } );
}

bool RaySearchDistanceFieldIgnoreSoft( DistanceFieldSearchResult& result,
                                       const fluidtest::MappedDistanceField& field,
                                       const fluidtest::TrivialFluidManager& liquid, math::v2 start,
                                       math::v2 dir, float step, float maxLen )
{
    return MarchSkipping( result, field, liquid, start, dir, step, maxLen, 240, 247 );
}

bool RaySearchDistanceFieldIgnoreIceSoft( DistanceFieldSearchResult& result,
                                          const fluidtest::MappedDistanceField& field,
                                          const fluidtest::TrivialFluidManager& liquid, math::v2 start,
                                          math::v2 dir, float step, float maxLen )
{
    return MarchSkipping( result, field, liquid, start, dir, step, maxLen, 232, 247 );
}

} // namespace tidewell
