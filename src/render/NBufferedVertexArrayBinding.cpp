/*
 * Gives scripts a checked interface to the vertex array. The bound functions here build an Args on
 * the script thread, resolve `this` or the VRAM manager through it, check the remaining arguments
 * and return GM_EXCEPTION at the first failure. The record type depends on a preset known only at
 * run time, so At and PushBack pass through WithRecordOf, which turns the preset into a record
 * type; ReadRecord and WriteRecord then handle the fields this type has. A new script layout
 * therefore has to be added to kFormats, to WithRecordOf and to the record structs together. The
 * entry table near the end ties script names to these functions.
 */
#include "render/NBufferedVertexArrayBinding.h"

#include "graphics/DrawBundles.h"
#include "render/NBufferedVertexArrayPresets.h"
#include "render/VramManagerBinding.h"
#include "script/gmTableObject.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptCallError.h"

#include <climits>
#include <cstring>
#include <iterator>

using lumo2d::NBufferedVertexArray;
using zon::VertexArraySpec;
namespace records = lumo2d::n_buffered_vertex_array_internal;

// [SECTION] Argument checks

namespace
{

const char kClassName[] = "lumo2d::NBufferedVertexArray";

// The checks of one bound call. A failed check logs its message; the function then returns
// GM_EXCEPTION.
class Args
{
public:
    explicit Args( gmThread* thread ) : m_thread( thread ) {}

    // Callers treat null as failure and must test it before they touch the array.
    NBufferedVertexArray* self() const
    {
        return StrongWrapper<NBufferedVertexArray>::GetThis( m_thread, kClassName );
    }
    zon::VramManager* vram( int index, const char* name ) const
    {
        return StrongWrapper<zon::VramManager>::GetParam( m_thread, index, name, "zon::VramManager" );
    }
    // Takes an exact script int only: a float is refused, not truncated. On failure value keeps
    // what the caller put there.
    bool integer( int index, const char* name, int& value ) const
    {
        if ( m_thread->ParamType( index ) != GM_INT )
            return fail( "expecting param %d (%s) as int", index, name );
        value = m_thread->Param( index ).GetInt();
        return true;
    }
    // A vector3 (w 0) or a vector4.
    bool position( int index, const char* name, math::v4& value ) const
    {
        // The type tag is tested before the union is read, since m_vec3 only holds meaning for a
        // GM_VEC3.
        const gmVariable& argument = m_thread->Param( index );
        if ( argument.m_type == GM_VEC3 )
        {
            value = { argument.m_value.m_vec3[0], argument.m_value.m_vec3[1], argument.m_value.m_vec3[2],
                      0.0f };
            return true;
        }
        // The silent overload is used here so that a wrong argument logs one message naming both
        // accepted types, not an extra one about vector4.
        if ( vector4( index, value ) )
            return true;
        return fail( "expecting param %d (%s) as vector3 or vector4", index, name );
    }
    bool vector4( int index, const char* name, math::v4& value ) const
    {
        return vector4( index, value ) || fail( "expecting param %d (%s) as vector4", index, name );
    }

private:
    // Logs nothing, which lets position try it as one of two alternatives; the public overload
    // adds the message.
    bool vector4( int index, math::v4& value ) const
    {
        const auto* vector = static_cast<const gmVector4*>( m_thread->ParamUser( index, GM_VECTOR4 ) );
        if ( vector == nullptr )
            return false;
        value = { vector->x, vector->y, vector->z, vector->w };
        return true;
    }
    // The result is false in every case, so a check can end in `return fail( ... )`. The format
    // has to consume an int and then a string, in that order.
    bool fail( const char* format, int index, const char* name ) const
    {
        LogCallError( m_thread, format, index, name );
        return false;
    }

    // Borrowed from the running call; an Args is a local of one bound function and must not
    // outlive it.
    gmThread* m_thread;
};

// Relies on the enclosing function naming its parameter `thread`, and declares the local `args`
// that the rest of the body uses.
#define BOUND_ARGS const Args args( thread )

// [SECTION] Records as script values

struct Format
{
    // The exact text a script passes as the format; FindFormat compares it case by case, so
    // "position_4f" does not match.
    const char* name;
    VertexArraySpec::AttribPreset preset;
};
// The layouts scripts make, read and fill.
const Format kFormats[] = {
    { "POSITION_4F", VertexArraySpec::POSITION_4F },
    { "POSITION_4F_COLOR_4F", VertexArraySpec::POSITION_4F_COLOR_4F },
    { "POSITION_4F_COLOR_4H", VertexArraySpec::POSITION_4F_COLOR_4H },
    { "POSITION_4F_COLOR_4F_TEXCOORD0_4F", VertexArraySpec::POSITION_4F_COLOR_4F_TEXCOORD0_4F },
    { "POSITION_4F_COLOR_4H_TEXCOORD0_4F", VertexArraySpec::POSITION_4F_COLOR_4H_TEXCOORD0_4F },
};

// The name must not be null, because strcmp reads it; gmfNew tests for that first. An unknown name
// gives null.
const Format* FindFormat( const char* name )
{
    for ( const Format& format : kFormats )
        if ( std::strcmp( format.name, name ) == 0 )
            return &format;
    return nullptr;
}

// Calls visit with a zeroed record of one of the script layouts and returns its result.
template <class Visit> bool WithRecordOf( int preset, Visit&& visit )
{
    // Only one branch runs, but the visitor is compiled for all five record types, so its body
    // must be valid for records with and without col and tex. That is why the field access in
    // ReadRecord and WriteRecord sits behind `if constexpr`.
    switch ( preset )
    {
    case VertexArraySpec::POSITION_4F:
        return visit( records::DATA_POSITION_4F{} );
    case VertexArraySpec::POSITION_4F_COLOR_4F:
        return visit( records::DATA_POSITION_4F_COLOR_4F{} );
    case VertexArraySpec::POSITION_4F_COLOR_4H:
        return visit( records::DATA_POSITION_4F_COLOR_4H{} );
    case VertexArraySpec::POSITION_4F_COLOR_4F_TEXCOORD0_4F:
        return visit( records::DATA_POSITION_4F_COLOR_4F_TEXCOORD0_4F{} );
    // Takes every preset not listed above, not just the last script layout, so callers have to
    // pass ScriptLayout first. Without that check an array of POSITION_4F_TEXCOORD0_4F, with
    // 32-byte records, would be handled as if its records had 40 bytes.
    default:
        return visit( records::DATA_POSITION_4F_COLOR_4H_TEXCOORD0_4F{} );
    }
}

// True for a script layout; otherwise logs the preset with a line end of its own, so an empty line
// follows the message.
bool ScriptLayout( gmThread* thread, int preset )
{
    // kFormats serves both as the name lookup for the constructor and as the list of accepted
    // presets. POSITION_4F_TEXCOORD0_4F has a record struct but no entry there, so an array of
    // that preset is refused here.
    for ( const Format& format : kFormats )
        if ( format.preset == preset )
            return true;
    LogCallError( thread, "Invalid fromat:%d\n", preset );
    return false;
}

// Overload resolution on the type of record.col picks this version or the half version, so
// ReadRecord needs no case for the colour's precision.
bool ReadColour( const Args& args, math::v4& colour )
{
    return args.vector4( 1, "_Col", colour );
}
bool ReadColour( const Args& args, zon::halfv4& colour )
{
    // Scripts pass colours as floats in either case; the narrowing to halves happens after the
    // check. Precision is lost in it, so At may return a slightly different colour than PushBack
    // was given.
    math::v4 floats{};
    if ( !args.vector4( 1, "_Col", floats ) )
        return false;
    colour = zon::halfv4( floats );
    return true;
}

// The record's fields from the arguments pos, col and tex, as far as the record has them.
template <class Record> bool ReadRecord( const Args& args, Record& record )
{
    // Fields are read in argument order and the first bad one ends the read, with its message
    // already logged. The record may then be partly filled, so the caller has to drop it.
    if ( !args.position( 0, "_Pos", record.pos ) )
        return false;
    // Decided at compile time: for a record without col the whole check disappears, and an
    // argument the script passes in that place is ignored.
    if constexpr ( requires { record.col; } )
        if ( !ReadColour( args, record.col ) )
            return false;
    // The index is fixed at 2. This works because each script layout with tex also has col, so no
    // layout leaves a gap at argument 1.
    if constexpr ( requires { record.tex; } )
        if ( !args.vector4( 2, "_Tex", record.tex ) )
            return false;
    return true;
}

// The identity case, so that WriteRecord can call AsFloats on a colour of either precision.
math::v4 AsFloats( const math::v4& value )
{
    return value;
}
math::v4 AsFloats( const zon::halfv4& value )
{
    using zon::halffloat::half_to_float;
    return { half_to_float( value.x ), half_to_float( value.y ), half_to_float( value.z ),
             half_to_float( value.w ) };
}

void SetVector( gmThread* thread, gmTableObject* table, const char* key, const math::v4& value )
{
    gmVariable vector;
    // Makes a new vector4 object from the four numbers, so a script that edits the returned table
    // does not change the array.
    vector.SetUser( gmVector4Alloc( thread, value.x, value.y, value.z, value.w ) );
    table->Set( thread->GetMachine(), key, vector );
}

// The record's fields into the table: "pos", then "col" and "tex" where the record has them.
template <class Record> void WriteRecord( gmThread* thread, gmTableObject* table, const Record& record )
{
    // The position comes back with all four components, so one pushed as a vector3 is returned as
    // a vector4 with w 0.
    SetVector( thread, table, "pos", record.pos );
    if constexpr ( requires { record.col; } )
        SetVector( thread, table, "col", AsFloats( record.col ) );
    if constexpr ( requires { record.tex; } )
        SetVector( thread, table, "tex", record.tex );
}

// [SECTION] Methods

// Calls the member function without arguments or result.
template <void ( NBufferedVertexArray::*method )()> int CallMethod( gmThread* thread )
{
    // The member function is a template argument, not a parameter, so that each instantiation is a
    // plain function of the thread alone and fits into the entry table.
    BOUND_ARGS;
    NBufferedVertexArray* self = args.self();
    if ( self == nullptr )
        return GM_EXCEPTION;
    ( self->*method )();
    return GM_OK;
}

// array.BeginRead() and array.EndRead(): nothing to lock.
int gmNBufferedVertexArrayNothing( gmThread* thread )
{
    // `this` is still checked, so a call on a wrong object fails here just as it does in the other
    // methods.
    BOUND_ARGS;
    return args.self() != nullptr ? GM_OK : GM_EXCEPTION;
}

// array.Size()
int gmNBufferedVertexArraySize( gmThread* thread )
{
    BOUND_ARGS;
    const NBufferedVertexArray* self = args.self();
    if ( self == nullptr )
        return GM_EXCEPTION;
    // The same count bounds At, so valid indices run from 0 to Size() - 1.
    thread->PushInt( self->size() );
    return GM_OK;
}

// array.GetBoundingBox(): a vector4 (x, y, width, height).
int gmNBufferedVertexArrayGetBoundingBox( gmThread* thread )
{
    BOUND_ARGS;
    const NBufferedVertexArray* self = args.self();
    if ( self == nullptr )
        return GM_EXCEPTION;
    const math::v4& box = self->getBoundingBox();
    thread->PushUser( gmVector4Alloc( thread, box.x, box.y, box.z, box.w ) );
    return GM_OK;
}

// array.At( index ): the record as a table of vector4 values; null outside the filled records.
int gmNBufferedVertexArrayAt( gmThread* thread )
{
    BOUND_ARGS;
    const NBufferedVertexArray* self = args.self();
    int index = 0;
    // The order matters: the short circuit keeps getPreset from being called on a null array, and
    // the layout is checked before WithRecordOf relies on it.
    if ( self == nullptr || !args.integer( 0, "_Index", index ) ||
         !ScriptLayout( thread, self->getPreset() ) )
        return GM_EXCEPTION;
    // Returning GM_OK with nothing pushed is what yields null; this is not an error. With 3 filled
    // records, indices 0 to 2 are read, while -1 and 3 give null.
    if ( index < 0 || index >= self->size() )
        return GM_OK;
    // The zeroed record comes in by value: its type selects the layout, and the copy itself serves
    // as the read buffer.
    return WithRecordOf( self->getPreset(),
                         [&]( auto record )
                         {
                             // The record size is the stride: index 2 in POSITION_4F_COLOR_4H
                             // starts at byte 2 * 24 = 48. Widening index first keeps the product
                             // from overflowing an int, and memcpy avoids demands on the alignment
                             // of the store.
                             std::memcpy( &record, self->data() + size_t( index ) * sizeof( record ),
                                          sizeof( record ) );
                             // The table is pushed first, which makes it the call's result, and is
                             // then filled through the returned pointer. This visitor has no
                             // failing path.
                             WriteRecord( thread, thread->PushNewTable(), record );
                             return true;
                         } )
               ? GM_OK
               : GM_EXCEPTION;
}

// array.PushBack( pos, col, tex ): appends one record; the layout says which arguments it takes.
int gmNBufferedVertexArrayPushBack( gmThread* thread )
{
    BOUND_ARGS;
    NBufferedVertexArray* self = args.self();
    // The layout is checked before any argument is read, because it decides which arguments are
    // needed.
    if ( self == nullptr || !ScriptLayout( thread, self->getPreset() ) )
        return GM_EXCEPTION;
    return WithRecordOf( self->getPreset(),
                         [&]( auto record )
                         {
                             // The failed check has logged its message, so nothing more is
                             // reported here and the array stays as it was.
                             if ( !ReadRecord( args, record ) )
                                 return false;
                             // A false result means there was no room; the script gets an
                             // exception, so records are not dropped silently.
                             if ( self->pushBack( record ) )
                                 return true;
                             LogCallError( thread, "the array is full (%d vertices)", self->getCapacity() );
                             return false;
                         } )
               ? GM_OK
               : GM_EXCEPTION;
}

// array.Render...( first, count ): draws with the primitive.
template <int primitive> int Render( gmThread* thread )
{
    // The primitive is fixed by the template argument, and several script names share one
    // instantiation, such as RenderLines and RenderLineLoop.
    BOUND_ARGS;
    NBufferedVertexArray* self = args.self();
    int first = 0;
    int count = 0;
    // Only the types are checked here; first and count reach render just as the script gave them.
    if ( self == nullptr || !args.integer( 0, "_First", first ) || !args.integer( 1, "_Count", count ) )
        return GM_EXCEPTION;
    self->render( primitive, first, count, 0 );
    return GM_OK;
}

} // namespace

// Written without the namespace, unlike kClassName, which the lookup of `this` uses.
template <> const char* StrongWrapper<NBufferedVertexArray>::s_name = "NBufferedVertexArray";

// Z.NewNBufferedVertexArray( n, format, capacity, vram )
template <> int StrongWrapper<NBufferedVertexArray>::gmfNew( gmThread* thread )
{
    // The arguments are checked in the order 3, 1, 2, so when several are wrong the VRAM manager
    // is the one reported. Argument 0 is never read.
    BOUND_ARGS;
    zon::VramManager* vram = args.vram( 3, "_Vram" );
    if ( vram == nullptr )
        return GM_EXCEPTION;
    // The null default marks an argument that is not a string. It keeps that case apart from an
    // unknown name, and the two get different messages below.
    const char* name = thread->ParamString( 1, nullptr );
    const Format* format = name != nullptr ? FindFormat( name ) : nullptr;
    if ( format == nullptr )
    {
        if ( name != nullptr )
            LogCallError( thread, "Invalid format:%s", name );
        else
            LogCallError( thread, "expecting param %d (%s) as string", 1, "_Format" );
        return GM_EXCEPTION;
    }
    int capacity = 0;
    if ( !args.integer( 2, "_Capacity", capacity ) )
        return GM_EXCEPTION;
    // Keeps capacity * FormatSize within an int. A FormatSize of 40, for example, gives 2147483647
    // / 40 = 53687091 as the largest capacity.
    const int largest = INT_MAX / VertexArraySpec::FormatSize( format->preset );
    // Zero and negative values are refused along with too large ones; largest itself is accepted.
    if ( capacity <= 0 || capacity > largest )
    {
        LogCallError( thread, "expecting param %d (%s) as int from 1 to %d", 2, "_Capacity", largest );
        return GM_EXCEPTION;
    }
    // The new array goes straight into a handle, so it is owned before the wrapper for the script
    // is made. The VRAM manager is passed on in a handle of its own, not as a bare pointer.
    common::StrongHandle<NBufferedVertexArray> array( new NBufferedVertexArray(
        0, capacity, common::StrongHandle<zon::VramManager>( vram ), format->preset, zon::USAGE_STATIC ) );
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), array ) );
    return GM_OK;
}

// [SECTION] Registration

template <>
gmFunctionEntry StrongWrapper<NBufferedVertexArray>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( NBufferedVertexArray ),
    { "Begin", CallMethod<&NBufferedVertexArray::begin>, nullptr },
    { "End", CallMethod<&NBufferedVertexArray::end>, nullptr },
    { "BeginRead", gmNBufferedVertexArrayNothing, nullptr },
    { "EndRead", gmNBufferedVertexArrayNothing, nullptr },
    { "Clear", CallMethod<&NBufferedVertexArray::clear>, nullptr },
    { "Size", gmNBufferedVertexArraySize, nullptr },
    { "At", gmNBufferedVertexArrayAt, nullptr },
    { "RenderPoints", Render<kel::kPoints>, nullptr },
    { "RenderLines", Render<kel::kLines>, nullptr },
    // The device has no line loops, quad strips or polygons.
    { "RenderLineLoop", Render<kel::kLines>, nullptr },
    { "RenderLineStrip", Render<kel::kLineStrip>, nullptr },
    { "RenderTriangles", Render<kel::kTriangles>, nullptr },
    { "RenderTriangleStrip", Render<kel::kTriangleStrip>, nullptr },
    { "RenderTriangleFan", Render<kel::kTriangleFan>, nullptr },
    { "RenderQuads", Render<kel::kQuads>, nullptr },
    { "RenderQuadStrip", Render<kel::kPoints>, nullptr },
    { "RenderPolygon", Render<kel::kTriangleStrip>, nullptr },
    { "PushBack", gmNBufferedVertexArrayPushBack, nullptr },
    { "GetBoundingBox", gmNBufferedVertexArrayGetBoundingBox, nullptr },
};
// Computed from the table, so it must stay below the table's definition; a new entry needs no
// change here.
template <> int StrongWrapper<NBufferedVertexArray>::s_num_functions = int( std::size( s_type_functions ) );

namespace lumo2d
{

void RegisterNBufferedVertexArray( gmMachine& machine )
{
    StrongWrapper<NBufferedVertexArray>::Init( &machine );
}

} // namespace lumo2d
