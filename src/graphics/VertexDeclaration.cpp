/*
 * Turns lists of attribute records into calls of the backend's AddAttribute and answers lookups
 * over the stored records. Both list forms run through one template, so they add in list order and
 * behave alike. FindFirstStreamAttributes and the lookups read m_attributes, so they see just what
 * was added before the call.
 */
#include "graphics/VertexDeclaration.h"

namespace kel
{

const char* VertexDeclaration_c::GetAttributeName( int attribute )
{
    static const char* const kNames[] = { "inPosition", "inNormal",    "inTangent",   "inTexCoord",
                                          "inColour",   "inBoneIndex", "inBoneWeight" };
    return attribute >= 0 && attribute < kNoAttribute ? kNames[attribute] : "";
}

int VertexDeclaration_c::GetComponentSize( int component )
{
    static const int kSizes[] = { 4, 2, 1, 1 };
    return component >= 0 && component <= kUint8 ? kSizes[component] : 0;
}

namespace
{
// Adds each of count records that name their stream, attribute, component, count and divisor.
template <typename Record> void AddEach( VertexDeclaration_c& declaration, int count, const Record* records )
{
    for ( int i = 0; i < count; ++i )
        declaration.AddAttribute( records[i].stream, records[i].attribute, records[i].component,
                                  records[i].count, records[i].divisor );
}
} // namespace

void VertexDeclaration_c::AddAttributes( int count, const BasicAttribute_s* attributes )
{
    AddEach( *this, count, attributes );
}

void VertexDeclaration_c::AddAttributes( int count, const Attribute_s* attributes )
{
    // Five fields of each record are passed on; locations, offsets and usage indices are left to
    // the backend.
    AddEach( *this, count, attributes );
}

void VertexDeclaration_c::FindFirstStreamAttributes()
{
    for ( int i = 0; i < m_attributeCount; ++i )
    {
        const int stream = m_attributes[i].stream;
        // The -1 test keeps the earliest record: streams 0, 0, 1 give first attributes 0 and 2. A
        // value already set stays.
        if ( stream >= 0 && stream < kMaxStreams && m_streamFirstAttribute[stream] == -1 )
            m_streamFirstAttribute[stream] = i;
    }
}

int VertexDeclaration_c::GetAttributeUsageCount( int attribute ) const
{
    int count = 0;
    for ( int i = 0; i < m_attributeCount; ++i )
        count += m_attributes[i].attribute == attribute ? 1 : 0;
    return count;
}

int VertexDeclaration_c::GetAttributeIndex( int attribute ) const
{
    for ( int i = 0; i < m_attributeCount; ++i )
    {
        if ( m_attributes[i].attribute == attribute )
            return i;
    }
    // One past the last valid index, so callers must test for it before GetAttribute.
    return kMaxAttributes;
}

} // namespace kel
