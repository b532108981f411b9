/*
 * Evaluates Catmull-Rom curves for scripts. The table version copies the points and leaves the
 * choice of segment to the maths library. The array version does that itself: it places t on a
 * segment, gathers the four control points around it, and returns either the point there or the
 * distance travelled per axis along that segment.
 */
#include "host/curves/Curves.h"

#include "core/maths/curves/CatmullRom.h"
#include "host/curves/CurveArgs.h"
#include "host/curves/gm_spline_binding.h"
#include "script/gmMachine.h"
#include "script/gmTableObject.h"
#include "script/gmThread.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmUserArray.h"
#include "script/support/ScriptCallError.h"

#include <array>
#include <cmath>
#include <iterator>

using math::v3;
using nimbus_misc::CurvePoint;

namespace
{

// Segment index and position along a curve of segmentCount segments at t; t is normalised to
// [0, 1] over the whole curve, or counts segments.
struct SegmentPlace
{
    // Number of the segment's first point, from 0 to segmentCount - 1.
    int index;
    // In segments from the start of the curve; not limited to the curve when t counts segments.
    float position;
};

// With 5 segments, a normalised t of 0.5 gives position 2.5 in segment 2. At t = 1 the position is
// 5, and the index is held at 4 so that the caller gets the end of the last segment.
SegmentPlace PlaceOnCurve( float t, int segmentCount, bool normalised )
{
    const int lastSegment = segmentCount - 1;
    if ( normalised )
    {
        const float position = ( t >= 0.0f ? ( t > 1.0f ? 1.0f : t ) : 0.0f ) * float( segmentCount );
        const int index = int( position );
        return { index < lastSegment ? index : lastSegment, position };
    }
    // Comparing t as a float before the cast keeps a huge t from overflowing int. With 3 segments,
    // t = 7.5 gives index 2 and position 7.5.
    if ( t <= 0.0f )
        return { 0, t };
    return { t >= float( lastSegment ) ? lastSegment : int( t ), t };
}

// The distance travelled per axis along the segment, sampled at u steps of 0.01.
v3 SegmentAxisLengths( const std::array<v3, 4>& p )
{
    v3 previous = math::CatmullRomSegment( p[0], p[1], p[2], p[3], 0.0f );
    v3 lengths = { 0.0f, 0.0f, 0.0f };
    float u = 0.0f;
    do
    {
        // Capping u at exactly 1 puts the last sample on the segment's end and stops the loop.
        u += 0.01f;
        if ( u > 1.0f )
            u = 1.0f;
        // Absolute differences are summed, so moving forth and back along an axis adds up instead
        // of cancelling out.
        const v3 point = math::CatmullRomSegment( p[0], p[1], p[2], p[3], u );
        lengths = lengths + v3{ std::fabs( point.x - previous.x ), std::fabs( point.y - previous.y ),
                                std::fabs( point.z - previous.z ) };
        previous = point;
    } while ( u < 1.0f );
    return lengths;
}

// Zeroes the axes of p0 and p3 on which p1 and p2 (nearly) agree.
void FlattenEqualAxes( std::array<v3, 4>& p )
{
    for ( float v3::*axis : { &v3::x, &v3::y, &v3::z } )
    {
        if ( std::fabs( p[1].*axis - p[2].*axis ) < 0.000001f )
        {
            p[0].*axis = 0.0f;
            p[3].*axis = 0.0f;
        }
    }
}

const gmFunctionEntry kCurveFunctions[] = {
    { "CatmullRom", gmfCatmullRom, nullptr },
    { "CatmullRomArray", gmfCatmullRomArray, nullptr },
};

} // namespace

int gmfCatmullRom( gmThread* thread )
{
    const gmTableObject* table = thread->ParamTable( 0 );
    if ( table == nullptr )
    {
        LogCallError( thread, "expecting param 0 (points) as table" );
        return GM_EXCEPTION;
    }
    float t = 0.0f;
    if ( !nimbus_misc::ReadCurveNumber( thread, 1, "t", t ) )
        return GM_EXCEPTION;
    std::array<v3, kCatmullRomMaxPoints> points;
    unsigned count = 0;
    int position = -2;
    const gmTableNode* node = nullptr;
    // The count is tested first, so a full array ends the loop before another node is fetched.
    while ( count < points.size() && ( node = table->GetNext( position ) ) != nullptr )
        points[count++] = CurvePoint( node->m_value );
    const v3 point = math::CatmullRom( t, points.data(), count );
    thread->PushVector( point.x, point.y, point.z );
    return GM_OK;
}

int gmfCatmullRomArray( gmThread* thread )
{
    const auto* array = static_cast<const gmUserArray*>( thread->ParamUser( 0, GM_ARRAY ) );
    if ( array == nullptr )
    {
        LogCallError( thread, "expecting param 0 (points) as array" );
        return GM_EXCEPTION;
    }
    float t = 0.0f;
    bool loop = false;
    bool normalised = true;
    bool lengthMode = false;
    if ( !nimbus_misc::ReadCurveNumber( thread, 1, "t", t ) ||
         !nimbus_misc::ReadCurveFlag( thread, 2, "loop", false, loop ) ||
         !nimbus_misc::ReadCurveFlag( thread, 3, "normalised", true, normalised ) ||
         !nimbus_misc::ReadCurveFlag( thread, 4, "length mode", false, lengthMode ) )
        return GM_EXCEPTION;
    const int count = array->m_count;
    // Too few points is not an error: the call succeeds without pushing a value.
    if ( count < 2 )
        return GM_OK;
    // Four points make 3 segments when open and 4 when looped, the last running from point 3 back
    // to point 0.
    const int segmentCount = loop ? count : count - 1;
    const SegmentPlace place = PlaceOnCurve( t, segmentCount, normalised );
    const int i = place.index;
    std::array<v3, 4> p;
    p[1] = CurvePoint( array->Get( i ) );
    p[2] = CurvePoint( array->Get( ( i + 1 ) % count ) );
    // An open curve has no point before its first, so one is mirrored: with p1 = 1 and p2 = 4 on
    // an axis, p0 is -2. Adding count keeps the looped index from going negative, so i = 0 of 4
    // points takes point 3. The line below does the same at the far end.
    p[0] = loop || i > 0 ? CurvePoint( array->Get( ( i - 1 + count ) % count ) ) : p[1] * 2.0f - p[2];
    p[3] = loop || i < count - 2 ? CurvePoint( array->Get( ( i + 2 ) % count ) ) : p[2] * 2.0f - p[1];
    FlattenEqualAxes( p );
    // Stays zero in length mode once the position reaches the last point of an open curve.
    v3 result = { 0.0f, 0.0f, 0.0f };
    if ( !lengthMode )
    {
        // The clamp holds a t before or beyond the curve at its first or last point.
        const float u = place.position - float( i );
        result = math::CatmullRomSegment( p[0], p[1], p[2], p[3], u < 0.0f ? 0.0f : ( u > 1.0f ? 1.0f : u ) );
    }
    else if ( loop || place.position < float( count - 1 ) )
        result = SegmentAxisLengths( p );
    thread->PushVector( result.x, result.y, result.z );
    return GM_OK;
}

void RegisterCurvesGm( gmMachine& machine )
{
    // The count comes from the table itself, so a new entry there is registered without a change
    // here.
    machine.RegisterLibrary( kCurveFunctions, int( std::size( kCurveFunctions ) ), "Z", false );
    nimbus_misc::RegisterSpline( machine );
}
