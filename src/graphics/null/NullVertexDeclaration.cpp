/*
 * Lays out vertex attributes by arithmetic alone: each accepted attribute goes at the current end
 * of its stream, and Create then completes the layout. Both calls are recorded on the null device,
 * even when the arguments are rejected. Attributes must be added before Create, which returns
 * false for an empty declaration.
 */
#include "graphics/null/NullVertexDeclaration.h"

#include "graphics/null/NullDevice.h"

namespace kel
{

bool NullVertexDeclaration_c::Create()
{
    NullDevice_c::Record( "VertexDeclaration Create %d", m_attributeCount );
    FindFirstStreamAttributes();
    return m_attributeCount > 0;
}

void NullVertexDeclaration_c::AddAttribute( int stream, int attribute, int component, int count, int divisor )
{
    NullDevice_c::Record( "VertexDeclaration AddAttribute %d %d %d %d %d", stream, attribute, component,
                          count, divisor );
    const int componentSize = GetComponentSize( component );
    if ( m_attributeCount >= kMaxAttributes || stream < 0 || stream >= kMaxStreams || attribute < 0 ||
         attribute >= kNoAttribute || componentSize == 0 || count < 1 || count > 4 )
        return;
    Attribute_s& record = m_attributes[m_attributeCount];
    record.attribute = attribute;
    record.location = m_attributeCount;
    record.stream = stream;
    record.component = component;
    record.backendComponent = component;
    record.count = count;
    // The stride so far is the next offset: 12 bytes then 4 bytes land at 0 and 12, leaving a
    // stride of 16.
    record.offset = m_streamStrides[stream];
    record.usageIndex = GetAttributeUsageCount( attribute );
    record.normalised = component == kUnorm8;
    record.divisor = divisor;
    ++m_attributeCount;
    // A zero stride marks a stream not used yet, so this test must precede the addition.
    if ( m_streamStrides[stream] == 0 )
        ++m_streamCount;
    m_streamStrides[stream] += componentSize * count;
    m_vertexSize += componentSize * count;
}

} // namespace kel
