#pragma once
// The layout of one constant block a shader reads: named constants at offsets in 32-bit words,
// kept sorted by offset once created. Block index -1 is a shader's default block.

#include "core/common/StrId.h"
#include "core/common/Types.h"
#include "core/container/Vector.h"

namespace kel
{

// Types of constants; the OpenGL backend makes 1 to 4 (1 to 4 floats), 6 (4 x 4 floats) and
// 7 to 10 (1 to 4 ints). Every element takes at least one four-word register.
enum ConstantType_e
{
    kConstantFloat = 1,
    kConstantFloat2 = 2,
    kConstantFloat3 = 3,
    kConstantFloat4 = 4,
    kConstantFloat4x4 = 6,
    kConstantInt = 7,
    kConstantInt2 = 8,
    kConstantInt3 = 9,
    kConstantInt4 = 10,
};

// 32-bit words one element of type takes: 12 for types 5 and 11, 16 for 6 and 12, else 4.
int GetConstantElementWords( int type );

struct ConstantInfo_c
{
    int offset = 0;       // 32-bit words from the block start
    int type = 0;         // ConstantType_e
    int elementCount = 0; // array length, 1 for a single value
    StrId_c name;
};

class ConstantLayout_c
{
public:
    static constexpr int kDefaultBlock = -1;

    void Add( const ConstantInfo_c& info ) { m_constants.PushBack( info ); }
    // Create with the layout's own constants.
    void Finalise( int blockIndex, bool vertex, int size );
    // Takes count infos (unless they already are this layout's), sorts them by offset and sets
    // the size in bytes: size when above 0, else 4 x GetNextOffset.
    void Create( int blockIndex, const ConstantInfo_c* infos, int count, bool vertex, int size );

    // Words from the first constant to the end of the last: 0 when empty.
    int GetNextOffset() const;
    // The first constant named id, -1 when none.
    int GetIndex( const StrId_c& id ) const;
    // The first constant at or after byteOffset from the first constant; null when none.
    const ConstantInfo_c* GetParamAt( int byteOffset ) const;

    const Vector_c<ConstantInfo_c>& GetConstants() const { return m_constants; }
    u32 GetHash() const { return m_hash; }
    int GetSize() const { return m_size; }
    int GetBlockIndex() const { return m_blockIndex; }
    bool IsVertex() const { return m_vertex; }

private:
    Vector_c<ConstantInfo_c> m_constants; // sorted by offset once created
    u32 m_hash = 0;                       // of the constants as passed to Create
    int m_size = 0;                       // bytes
    int m_blockIndex = 0;                 // kDefaultBlock or 0 and up
    bool m_vertex = false;                // a vertex-shader block
};

} // namespace kel
