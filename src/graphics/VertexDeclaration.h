#pragma once
// The layout of vertices over up to 8 streams: up to 16 attribute records, each stream's
// stride and first attribute. The backend fills the records' locations, offsets and strides
// as attributes are added, and Create finishes the declaration.

#include "graphics/GfxResource.h"

namespace kel
{

class VertexDeclaration_c : public GfxResource_c
{
public:
    static constexpr int kMaxAttributes = 16;
    static constexpr int kMaxStreams = 8;

    enum Attribute_e
    {
        kPosition = 0,
        kNormal = 1,
        kTangent = 2,
        kTexCoord = 3,
        kColour = 4,
        kBoneIndex = 5,
        kBoneWeight = 6,
        kNoAttribute = 7,
    };
    enum Component_e
    {
        kFloat32 = 0,
        kFloat16 = 1,
        kUnorm8 = 2, // unsigned byte read as 0 .. 1
        kUint8 = 3,
        kNoComponent = 6,
    };

    // One attribute as callers list it.
    struct BasicAttribute_s
    {
        int attribute; // Attribute_e
        int stream;
        int component; // Component_e
        int count;     // components
        int divisor;   // 0 per vertex, n per n instances
    };

    struct Attribute_s
    {
        int attribute = kNoAttribute;
        int location = 0; // the backend's
        int stream = 0;
        int component = kNoComponent;
        int backendComponent = 0; // the backend's type
        int count = 0;            // components
        int offset = 0;           // bytes into the stream's vertex
        int usageIndex = 0;       // among attributes of the same kind
        bool normalised = false;
        int divisor = 0;
    };

    // The shader input name of attribute ("inPosition", ...); empty for one outside the list.
    static const char* GetAttributeName( int attribute );
    // Bytes of one component: 4, 2, 1, 1; 0 for one outside the list.
    static int GetComponentSize( int component );

    // Finishes the declaration once its attributes are added.
    virtual bool Create() = 0;
    virtual void AddAttribute( int stream, int attribute, int component, int count, int divisor ) = 0;
    virtual void ReleaseResources() {}

    void AddAttributes( int count, const BasicAttribute_s* attributes );
    void AddAttributes( int count, const Attribute_s* attributes );
    // Sets each stream's first attribute from the records in order.
    void FindFirstStreamAttributes();
    int GetAttributeUsageCount( int attribute ) const;
    // The first record of attribute, kMaxAttributes when there is none.
    int GetAttributeIndex( int attribute ) const;

    int GetAttributeCount() const { return m_attributeCount; }
    const Attribute_s& GetAttribute( int index ) const { return m_attributes[index]; }
    int GetStreamFirstAttribute( int stream ) const { return m_streamFirstAttribute[stream]; }
    int GetStreamStride( int stream ) const { return m_streamStrides[stream]; }
    int GetVertexSize() const { return m_vertexSize; }

protected:
    int m_attributeCount = 0;
    Attribute_s m_attributes[kMaxAttributes];
    int m_vertexSize = 0;                  // bytes over all streams
    int m_streamStrides[kMaxStreams] = {}; // bytes
    int m_streamCount = 0;
    int m_streamFirstAttribute[kMaxStreams] = { -1, -1, -1, -1, -1, -1, -1, -1 };
};

} // namespace kel
