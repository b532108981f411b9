/*
 * Keeps a block's constants sorted by offset, so that its size and lookups by position follow from
 * their order. Constants are added, then Finalise or Create hashes, sorts and measures them;
 * indices from GetIndex hold only after that, as sorting may move entries.
 */
#include "graphics/ConstantLayout.h"

#include "core/algorithm/Hash.h"

#include <algorithm>

namespace kel
{

int GetConstantElementWords( int type )
{
    switch ( type )
    {
    case 5:
    case 11:
        return 12;
    case 6:
    case 12:
        return 16;
    default:
        return 4;
    }
}

void ConstantLayout_c::Finalise( int blockIndex, bool vertex, int size )
{
    Create( blockIndex, m_constants.Begin(), m_constants.Size(), vertex, size );
}

void ConstantLayout_c::Create( int blockIndex, const ConstantInfo_c* infos, int count, bool vertex, int size )
{
    m_blockIndex = blockIndex;
    m_vertex = vertex;
    // The hash covers what identifies each constant, not where its name is stored.
    m_hash = kFnvOffsetBasis;
    // Hashed before sorting, so the same constants passed in another order generally give another
    // hash.
    for ( int i = 0; i < count; ++i )
    {
        const u32 fields[4] = { u32( infos[i].offset ), u32( infos[i].type ), u32( infos[i].elementCount ),
                                infos[i].name.GetHash() };
        m_hash = Hash( fields, sizeof( fields ), m_hash );
    }
    // Finalise passes the layout's own array, which is then sorted in place rather than assigned
    // from itself.
    if ( infos != m_constants.Begin() )
        m_constants.Assign( infos, infos + count );
    std::stable_sort( m_constants.begin(), m_constants.end(),
                      []( const ConstantInfo_c& a, const ConstantInfo_c& b )
                      { return a.offset < b.offset; } );
    m_size = size > 0 ? size : 4 * GetNextOffset();
}

int ConstantLayout_c::GetNextOffset() const
{
    if ( m_constants.IsEmpty() )
        return 0;
    const ConstantInfo_c& last = m_constants.Back();
    // With a first offset of 4 and a last constant at 8 of three four-word elements, this is 8 - 4
    // + 12 = 16 words.
    return last.offset - m_constants.Front().offset +
           GetConstantElementWords( last.type ) * last.elementCount;
}

int ConstantLayout_c::GetIndex( const StrId_c& id ) const
{
    for ( s32 i = 0; i < m_constants.Size(); ++i )
    {
        if ( m_constants[i].name == id )
            return i;
    }
    return -1;
}

const ConstantInfo_c* ConstantLayout_c::GetParamAt( int byteOffset ) const
{
    if ( m_constants.IsEmpty() )
        return nullptr;
    // With constants at words 8, 12 and 16, byte 20 becomes word 13 and finds the one at 16.
    const int word = byteOffset / 4 + m_constants.Front().offset;
    const ConstantInfo_c* found =
        std::lower_bound( m_constants.begin(), m_constants.end(), word,
                          []( const ConstantInfo_c& info, int offset ) { return info.offset < offset; } );
    return found != m_constants.end() ? found : nullptr;
}

} // namespace kel
