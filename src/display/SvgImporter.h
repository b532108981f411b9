#pragma once
// Flat 2D vector art read from an SVG file. The top-level groups of the svg element are layers
// of filled polygons and rectangles, polylines and lines in plain colours; each layer is moved so
// that its pivot point becomes its origin. Coordinates stay in the file's user units (y grows
// downwards). Every failure appends a message to the importer's error text, which keeps all
// messages of the importer's life. Main thread only.

#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "display/TinyXMLDocWrapper.h"

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;

namespace lumo2d
{

class BufferedVertexCommandListBuilder;

struct SvgShape
{
    math::v4 m_color{ 0.0f, 0.0f, 0.0f, 1.0f }; // r, g, b, a from 0 to 1
    std::vector<math::v2> m_points;             // user units
};

// A filled outline; it closes from the last point back to the first.
struct SvgPolygon : SvgShape
{
};

// An open chain of points.
struct SvgLine : SvgShape
{
};

struct SvgLayer
{
    std::string m_id;                   // decoded group id
    math::v2 m_pivot{ 0.0f, 0.0f };     // (0, 0) once the object is read
    std::vector<SvgPolygon> m_polygons; // polygons, then rectangles, in file order
    std::vector<SvgLine> m_lines;       // polylines, then lines, in file order

    // Adds offset to every point of every polygon and line.
    void Translate( math::v2 offset );
};

struct SvgObject
{
    std::string m_id; // decoded svg id
    std::vector<SvgLayer> m_layers;
    // Box of all polygon points (lines do not count); left as it was when there is none.
    math::v2 m_boundsMin{ 0.0f, 0.0f };
    math::v2 m_boundsMax{ 0.0f, 0.0f };

    // A colour-merging builder fed with the triangulated polygons of one layer (layerIndex) or
    // of all layers (-1), layers and polygons visited last to first. Within a layer the depth
    // starts at 0 and drops by 4e-7 at every colour change, so earlier polygons lie further back.
    // An index outside the layers gives an empty builder. Lines are not used.
    common::StrongHandle<BufferedVertexCommandListBuilder> CreateVertexArrayBuilder( int layerIndex ) const;
};

class SvgImporter
{
public:
    // Lowest svg version read, as a single-precision float (1.1 passes, 1.0 fails).
    static constexpr float kMinVersion = 1.099999f;

    // Loads the document (a virtual data path). On failure appends "SvgImporter: Can not load
    // file.\n" and holds no document; for a file larger than 1 GiB, then also "SvgImporter:
    // <data path> is larger than 1 GiB.\n".
    bool LoadFile( const char* path );
    // The same for document text in memory.
    bool LoadText( const char* text );

    // Reads the layers (all with a null layerName, else only those whose decoded id equals it)
    // into object, moved by minus their pivots. False with the messages in the error text;
    // layers read before a failure stay in the object, unmoved.
    bool GetObject( SvgObject& object, const char* layerName );

    // Formats into 512 bytes (longer text is cut) and appends to the error text.
    void LogError( const char* format, ... ) __attribute__( ( format( printf, 2, 3 ) ) );
    const std::string& getErrors() const { return m_errors; }

    // Value readers. Each writes its output only on success.
    // "#RRGGBB" (exactly seven characters, the last six hexadecimal), alpha from the opacity
    // attribute when that holds a number, else 1.
    static bool GetColor( const TiXmlElement& element, const char* attribute, math::v4& color );
    // The first of the blank-separated tokens, each of which must start with a number; an
    // attribute holding no number at all counts as missing.
    static bool GetV1( const TiXmlElement& element, const char* attribute, float& value );
    // Blank-separated "x,y" tokens; the empty list included. Null text fails.
    static bool GetV2( const char* text, std::vector<math::v2>& points );
    // Id decoding: "_xHH_" becomes the character with code HH, a "_digits_" at the very end is
    // dropped, everything else is copied. Null text fails.
    static bool GetStringTranslate( const char* text, std::string& decoded );
    // (r, g, b) / 255 of a 24-bit RRGGBB value, alpha 1.
    static math::v4 RGBToV4( uint32_t rgb );

private:
    bool LoadResult( bool loaded );
    // Reads a group's primitives and nested groups into layer; layerId names the top-level
    // layer in messages.
    bool GetLayer( const TiXmlElement& group, SvgLayer& layer, const std::string& layerId );
    bool GetPrimitives( const TiXmlElement& group, SvgLayer& layer );
    void GetPivot( const TiXmlElement& group, SvgLayer& layer );

    TinyXMLDocWrapper m_document;
    std::string m_errors;
};

} // namespace lumo2d
