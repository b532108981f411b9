#include "script/support/ScriptValueSize.h"

#include "script/gmTableObject.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmUserArray.h"
#include "script/libs/gmVector4.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace
{

constexpr int64_t kStringBytes = 28;
constexpr int64_t kFunctionBytes = 60;
constexpr int64_t kVector4Bytes = 40;
constexpr int64_t kUserObjectBytes = 25;
constexpr int64_t kTableBytes = 32;
constexpr int64_t kTableSlotBytes = 28;
constexpr int64_t kArrayBytes = 544;
constexpr int64_t kArrayBlockBytes = 512; // per full 32 elements
constexpr int kArrayBlockElements = 32;

int64_t SaturatedSum( int64_t a, int64_t b )
{
    return std::min<int64_t>( a + b, INT_MAX );
}

// A table or array whose held values are being measured.
struct OpenContainer_s
{
    const void* object;         // the key of its size record
    const gmTableObject* table; // one of table and array is set
    const gmUserArray* array;
    int childDepth; // depth of its held values
    int position;   // table iteration position or next array index
    int64_t size;   // its own size plus the held values measured so far
};

class SizeWalk_c
{
public:
    explicit SizeWalk_c( const ScriptValueSizeOptions_s& options ) : m_options( options ) {}

    int64_t Measure( const gmVariable& value )
    {
        int64_t total = 0;
        if ( std::optional<int64_t> size = Enter( value, m_options.depth ) )
            total = *size;
        while ( !m_open.empty() )
        {
            if ( const gmVariable* held = NextHeld( m_open.back() ) )
            {
                const int depth = m_open.back().childDepth;
                if ( std::optional<int64_t> size = Enter( *held, depth ) )
                    m_open.back().size = SaturatedSum( m_open.back().size, *size );
                continue;
            }
            const OpenContainer_s done = m_open.back();
            m_open.pop_back();
            m_sizes[done.object] = done.size;
            int64_t& owner = m_open.empty() ? total : m_open.back().size;
            owner = SaturatedSum( owner, done.size );
        }
        return total;
    }

private:
    // The size of a value that holds nothing to measure, or none when it was opened for its
    // held values (its size is then added when they are done).
    std::optional<int64_t> Enter( const gmVariable& value, int depth )
    {
        if ( !value.IsReference() )
            return 0;
        const void* object = value.GetReference();
        if ( const auto known = m_sizes.find( object ); known != m_sizes.end() )
            return m_options.sharedOnce ? 0 : known->second;
        const int childDepth = depth > 0 ? depth - 1 : depth;
        if ( const gmTableObject* table = value.GetTableObjectSafe() )
        {
            const int count = m_options.entriesOnly ? table->Count() : table->GetSlotCount();
            const int64_t size = int64_t( count ) * kTableSlotBytes + kTableBytes;
            return Open( object, depth != 0 ? table : nullptr, nullptr, childDepth, size );
        }
        if ( const gmUserArray* array = static_cast<const gmUserArray*>( value.GetUserSafe( GM_ARRAY ) ) )
        {
            const int64_t size = kArrayBytes + kArrayBlockBytes * ( array->m_count / kArrayBlockElements );
            return Open( object, nullptr, depth != 0 && array->m_count > 0 ? array : nullptr, childDepth,
                         size );
        }
        int64_t size = kUserObjectBytes;
        if ( value.m_type == GM_STRING )
            size = kStringBytes;
        else if ( value.m_type == GM_FUNCTION )
            size = kFunctionBytes;
        else if ( value.GetUserSafe( GM_VECTOR4 ) != nullptr )
            size = kVector4Bytes;
        m_sizes[object] = size;
        return size;
    }

    // Records the container with 0 while its held values are measured; with none to measure,
    // records and returns its own size.
    std::optional<int64_t> Open( const void* object, const gmTableObject* table, const gmUserArray* array,
                                 int childDepth, int64_t size )
    {
        if ( table == nullptr && array == nullptr )
        {
            m_sizes[object] = size;
            return size;
        }
        m_sizes[object] = 0;
        m_open.push_back( { object, table, array, childDepth, table != nullptr ? -2 : 0, size } );
        return std::nullopt;
    }

    // The next held value of the container, or null when all are measured.
    static const gmVariable* NextHeld( OpenContainer_s& container )
    {
        if ( container.table != nullptr )
        {
            const gmTableNode* node = container.table->GetNext( container.position );
            return node != nullptr ? &node->m_value : nullptr;
        }
        if ( container.position < container.array->m_count )
            return &container.array->Get( container.position++ );
        return nullptr;
    }

    ScriptValueSizeOptions_s m_options;
    std::unordered_map<const void*, int64_t> m_sizes; // measured objects; 0 while open
    std::vector<OpenContainer_s> m_open;              // containers being measured, innermost last
};

} // namespace

int CalcScriptValueSize( const gmVariable& value, const ScriptValueSizeOptions_s& options )
{
    return int( SizeWalk_c( options ).Measure( value ) );
}
