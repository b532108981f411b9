/*
 * Builds a vertex layout one attribute at a time: AddAttribute picks a location, records the
 * attribute at the current end of its stream and then grows that stream. Calls must therefore come
 * in memory order, and Create comes last to report whether one was refused. Nothing here clears a
 * refusal, so a later good attribute does not undo it.
 */
#include "graphics/gl/GlVertexDeclaration.h"

#include <GL/glew.h>

namespace kel
{

namespace
{
constexpr int kFirstTexCoordLocation = 3;
constexpr int kFirstColourLocation = 6;
constexpr int kOtherLocation = 8;

struct GlComponent_s
{
    GLenum type; // 0 for a component outside the list
    int size;    // bytes
    bool normalised;
};

GlComponent_s GetGlComponent( int component )
{
    switch ( component )
    {
    case VertexDeclaration_c::kFloat32:
        return { GL_FLOAT, 4, false };
    case VertexDeclaration_c::kFloat16:
        return { GL_HALF_FLOAT, 2, false };
    case VertexDeclaration_c::kUnorm8:
        return { GL_UNSIGNED_BYTE, 1, true };
    case VertexDeclaration_c::kUint8:
        return { GL_UNSIGNED_BYTE, 1, false };
    default:
        return { 0, 0, false };
    }
}
} // namespace

int GlVertexDeclaration_c::GetNextLocation( int attribute ) const
{
    switch ( attribute )
    {
    case kPosition:
    case kNormal:
    case kTangent:
        return attribute;
    case kTexCoord:
        // Three texture coordinates fill locations 3 to 5; a fourth gets 6 and competes with the
        // first colour for it.
        return kFirstTexCoordLocation + GetAttributeUsageCount( kTexCoord );
    case kColour:
        return kFirstColourLocation + GetAttributeUsageCount( kColour );
    default:
        return kOtherLocation;
    }
}

void GlVertexDeclaration_c::AddAttribute( int stream, int attribute, int component, int count, int divisor )
{
    if ( stream < 0 || stream >= kMaxStreams || count < 1 || count > 4 )
    {
        m_refused = true;
        return;
    }
    // An unlisted component still takes a record and a location, but with type 0 and no bytes;
    // SetupVertexAttributes skips it.
    const GlComponent_s glComponent = GetGlComponent( component );
    const int bytes = glComponent.size * count;
    const int location = GetNextLocation( attribute );
    const u32 locationBit = 1u << location;
    if ( m_attributeCount < kMaxAttributes && ( m_locationMask & locationBit ) == 0 )
    {
        Attribute_s& record = m_attributes[m_attributeCount];
        record.attribute = attribute;
        record.location = location;
        record.stream = stream;
        record.component = component;
        record.backendComponent = int( glComponent.type );
        record.count = count;
        // Three floats, then four kUnorm8 in one stream: offsets 0 and 12, stride 16.
        record.offset = m_streamStrides[stream];
        record.usageIndex = GetAttributeUsageCount( attribute );
        record.normalised = glComponent.normalised;
        record.divisor = divisor;
        ++m_attributeCount;
        m_locationMask |= locationBit;
    }
    else
        m_refused = true;
    m_streamStrides[stream] += bytes;
    m_vertexSize += bytes;
    // Highest stream used plus one, gaps included: stream 2 alone gives 3.
    if ( m_streamCount < stream + 1 )
        m_streamCount = stream + 1;
}

bool GlVertexDeclaration_c::Create()
{
    FindFirstStreamAttributes();
    return !m_refused;
}

} // namespace kel
