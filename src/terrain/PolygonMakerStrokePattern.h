#pragma once
// Bends a stroke pattern, 2D points in outline space (x along the outline, y across it), onto a
// wall outline followed by a polygon walker, giving one closed polygon. Main thread only.
//
// The stroke table gives "scale_x", "scale_y_inside", "scale_y_outside" and "time_start"; the
// pattern layer table gives "depth_offset", "polygon_data" (an array of tables, one per outline
// vertex, each with a "scale_y_ratio") and "polygon_walker". Numbers may be ints or floats; a
// missing key, another type or a null table counts as 0. Pattern elements that are not vectors
// and polygon_data entries that are not tables are skipped or count as 0. Without a walker with
// vertices, or without polygon_data entries, the result is empty.

#include "terrain/Polygon2d.h"

class gmMachine;
class gmTableObject;
struct gmUserArray;

namespace tidewell
{

struct PolygonMaker
{
    // Fills out (cleared first, closed) from the pattern, which may be null. Returns true.
    static bool StrokePatternToPolygon( gmMachine* machine, const gmTableObject* layer,
                                        const gmTableObject* stroke, const gmUserArray* pattern,
                                        nimbus_misc::Polygon2d& out );
};

} // namespace tidewell
