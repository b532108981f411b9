/*
 * Bends a flat stroke pattern along a chain of polygons to make one closed outline. The x of a
 * pattern point becomes a distance walked along the chain and its y an offset along the smoothed
 * normal, scaled by a thickness that is blended between neighbouring polygon_data entries. The
 * settings come from the layer and stroke tables, where a missing table or number counts as 0. The
 * walker is the layer's own object, and its position is moved by the work.
 */
#include "terrain/PolygonMakerStrokePattern.h"

#include "script/gmMachine.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmUserArray.h"
#include "script/libs/gmVector4.h"
#include "script/support/CachedGlobalGmKeys.h"
#include "script/support/StrongWrapper.h"
#include "terrain/PolygonWalker.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tidewell
{

namespace
{

using cached_global_gm_keys::Key;

Key s_keyScaleX( "scale_x" );
Key s_keyScaleYInside( "scale_y_inside" );
Key s_keyScaleYOutside( "scale_y_outside" );
Key s_keyTimeStart( "time_start" );
Key s_keyDepthOffset( "depth_offset" );
Key s_keyPolygonData( "polygon_data" );
Key s_keyPolygonWalker( "polygon_walker" );
Key s_keyScaleYRatio( "scale_y_ratio" );

gmVariable Field( gmMachine* machine, const gmTableObject* table, Key& key )
{
    return table != nullptr ? table->Get( key.getVariable( machine ) ) : gmVariable();
}

// An int or float field as a float; 0 for anything else.
float NumberField( gmMachine* machine, const gmTableObject* table, Key& key )
{
    const gmVariable value = Field( machine, table, key );
    if ( value.IsFloat() )
        return value.GetFloat();
    return value.IsInt() ? float( value.GetInt() ) : 0.0f;
}

// x and y of a vector3 or vector4 value.
std::optional<math::v2> PointOf( const gmVariable& value )
{
    if ( value.m_type == GM_VEC3 )
        return math::v2{ value.m_value.m_vec3[0], value.m_value.m_vec3[1] };
    if ( const auto* vector4 = static_cast<const gmVector4*>( value.GetUserSafe( GM_VECTOR4 ) ) )
        return math::v2{ vector4->x, vector4->y };
    return std::nullopt;
}

// True when no polygon of the chain has a point.
bool ChainIsEmpty( const nimbus_misc::Polygon2dWalker& walker )
{
    for ( int index = 0; index < walker.getPolygonsCount(); ++index )
    {
        if ( !walker.getPolygon( index )->empty() )
            return false;
    }
    return true;
}

// Turns NaN and infinity into 0, so that bad script numbers reach neither the walker nor the
// conversion to an integer segment.
float Finite( float value )
{
    return std::isfinite( value ) ? value : 0.0f;
}

} // namespace

bool PolygonMaker::StrokePatternToPolygon( gmMachine* machine, const gmTableObject* layer,
                                           const gmTableObject* stroke, const gmUserArray* pattern,
                                           nimbus_misc::Polygon2d& out )
{
    const float scaleX = NumberField( machine, stroke, s_keyScaleX );
    const float scaleYInside = NumberField( machine, stroke, s_keyScaleYInside );
    const float scaleYOutside = NumberField( machine, stroke, s_keyScaleYOutside );
    const float timeStart = Finite( NumberField( machine, stroke, s_keyTimeStart ) );
    const float depthOffset = NumberField( machine, layer, s_keyDepthOffset );
    const auto* data =
        static_cast<const gmUserArray*>( Field( machine, layer, s_keyPolygonData ).GetUserSafe( GM_ARRAY ) );
    auto* walker = static_cast<nimbus_misc::Polygon2dWalker*>(
        Field( machine, layer, s_keyPolygonWalker )
            .GetUserSafe( StrongWrapper<nimbus_misc::Polygon2dWalker>::s_type_id ) );
    // Cleared before the inputs are checked, so missing or empty input leaves an empty polygon and
    // still counts as success. The check for no entries also protects the modulo in ratioAt from
    // dividing by 0.
    out.clear();
    if ( pattern == nullptr || data == nullptr || data->m_count == 0 || walker == nullptr ||
         ChainIsEmpty( *walker ) )
        return true;

    // The thickness factor of polygon_data entry index (wrapped).
    const auto ratioAt = [&]( long long index )
    {
        const gmVariable entry = data->Get( int( index % data->m_count ) );
        return NumberField( machine, entry.GetTableObjectSafe(), s_keyScaleYRatio );
    };
    for ( int index = 0; index < pattern->m_count; ++index )
    {
        const std::optional<math::v2> point = PointOf( pattern->Get( index ) );
        // A value that is not a vector is left out, and the points on either side of it become
        // neighbours.
        if ( !point )
            continue;
        // The walker goes back to the start for each point, so x is a distance from time_start and
        // not from the point before.
        walker->seekTime( timeStart );
        walker->walkDistance( Finite( point->x * scaleX ) );
        float offset = -point->y - depthOffset;
        // The sign picks the scale: with depth_offset 1, a y of -3 gives 3 - 1 = 2 and the outside
        // scale, while a y of 3 gives -3 - 1 = -4 and the inside scale.
        offset *= offset >= 0.0f ? scaleYOutside : scaleYInside;
        // A time below 0 would give a negative index, so it is raised to 0.
        const float time = std::max( 0.0f, Finite( walker->getTime() ) );
        const long long segment = (long long)( time );
        const float fraction = time - float( segment );
        // Blends linearly between two entries and wraps at the end: with 4 entries and time 3.25,
        // the ratio is 0.75 of entry 3 plus 0.25 of entry 0.
        const float ratio = ( 1.0f - fraction ) * ratioAt( segment ) + fraction * ratioAt( segment + 1 );
        out.addPoint( walker->getPos() + walker->getNormalSmooth() * ( offset * ratio ) );
    }
    out.setClosed( true );
    out.clipIntersectingParts( true );
    return true;
}

} // namespace tidewell
