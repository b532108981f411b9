/*
 * Exposes mapped distance fields to scripts. Small adapter functions give the field's methods
 * common signatures, and the templates gmPick, gmGetVector and gmAct turn each adapter or getter
 * into a script callback that checks its arguments, calls it and pushes the result, if there is
 * one. The constructor validates sizes in double before MakeField allocates an offscreen field,
 * which scripts then hold through the base type. Clear and a successful Load both end with the
 * same writeback call.
 */
#include "terrain/MappedDistanceFieldBinding.h"

#include "render/VramManagerBinding.h"
#include "script/support/BinaryStreamer.h"
#include "script/support/ScriptArgs.h"
#include "terrain/MappedOffscreenDistanceFieldAllocatable.h"

#include <cmath>
#include <cstdint>
#include <iterator>

using fluidtest::MappedDistanceField;
using nimbus_misc::BinaryStreamer;

namespace
{

const char kClassName[] = "fluidtest::MappedDistanceField";
// Below the 8-bit range: an 8-bit field stores it as 0, while a float field keeps -100.
constexpr float kClearValue = -100.0f;
constexpr float kPickRadius = 0.5f; // cells
// Cells and pixels per side beyond any device's textures: refused before anything is allocated.
constexpr double kMaxTargetSide = 65536.0;

math::v2 XY( const math::v4& v )
{
    return { v.x, v.y };
}

// Method results: vectors with z 0.
void Push( gmThread* thread, math::v2 v )
{
    thread->PushVector( v.x, v.y, 0.0f );
}

// gmPick selects the overload by the return type of its pick, so a pick with a new result type
// needs its own Push.
void Push( gmThread* thread, float value )
{
    thread->PushFloat( value );
}

void Push( gmThread* thread, int32_t value )
{
    thread->PushInt( value );
}

// Logs and returns the exception code together, so a caller can refuse in one return statement.
int Fail( gmThread* thread, const char* message )
{
    LogCallError( thread, "%s", message );
    return GM_EXCEPTION;
}

// (int)( value + 0.5 ) computed in double, so that values past the int range stay comparable;
// NaN stays NaN.
double Rounded( float value )
{
    // Floors rather than truncates: 2.5 gives 3 and -0.6 gives -1. Infinity stays infinite, for
    // the range checks in gmfNew to refuse.
    return std::floor( double( value + 0.5f ) );
}

// The picks share the parameters (field, point) so that each can be a template argument of gmPick.
// pickMappedVal is not virtual, so this runs the base version whatever the field's real type.
float PickValue( const MappedDistanceField& field, math::v2 p )
{
    return field.pickMappedVal( p );
}
// Scripts pass no radius; the picks that need one use the fixed kPickRadius.
math::v2 PickDir( const MappedDistanceField& field, math::v2 p )
{
    return field.pickMappedDir( p, kPickRadius );
}
math::v2 PickDist( const MappedDistanceField& field, math::v2 p )
{
    return field.pickMappedDist( p, kPickRadius );
}
math::v2 PickDelta( const MappedDistanceField& field, math::v2 p )
{
    return field.pickMappedDelta( p );
}
math::v2 PickClosest( const MappedDistanceField& field, math::v2 p )
{
    return field.pickMappedClosest( p, kPickRadius );
}
int32_t PickUserData( const MappedDistanceField& field, math::v2 p )
{
    return field.pickMappedUserData( p );
}

// field.Pick...( p ): Pick of `this` at the point p.
template <auto Pick> int gmPick( gmThread* thread )
{
    SCRIPT_ARGS;
    const MappedDistanceField* self = args.self<MappedDistanceField>( kClassName );
    math::v4 point;
    if ( self == nullptr || !args.vector( 0, "p", point ) )
        return GM_EXCEPTION;
    // Pick is a compile-time argument, so each instantiation is a separate plain function that
    // fits the method table.
    Push( thread, Pick( *self, XY( point ) ) );
    return GM_OK;
}

// The getters of a world-space vector.
template <math::v2 ( MappedDistanceField::*Getter )() const> int gmGetVector( gmThread* thread )
{
    SCRIPT_ARGS;
    const MappedDistanceField* self = args.self<MappedDistanceField>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    Push( thread, ( self->*Getter )() );
    return GM_OK;
}

void Clear( MappedDistanceField& field )
{
    field.clear( kClearValue );
    // Runs after the cells are set, so that a field overriding this hook finds the new contents.
    field.writebackMapped( -1.0f, 1.0f, true );
}
void DrawOffscreen( MappedDistanceField& field )
{
    field.drawOffscreenMapped();
}
void Step( MappedDistanceField& field )
{
    // The handle is empty, so an override of step must accept a null texture.
    field.step( common::StrongHandle<zon::Texture2DObject>() );
}

// The methods without arguments or result: Act on `this`.
template <void ( *Act )( MappedDistanceField& )> int gmAct( gmThread* thread )
{
    SCRIPT_ARGS;
    MappedDistanceField* self = args.self<MappedDistanceField>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    Act( *self );
    return GM_OK;
}

// field.Writeback( a, b, c )
int gmWriteback( gmThread* thread )
{
    SCRIPT_ARGS;
    MappedDistanceField* self = args.self<MappedDistanceField>( kClassName );
    float a = 0.0f;
    float b = 0.0f;
    int c = 0;
    if ( self == nullptr || !args.number( 0, "a", a ) || !args.number( 1, "b", b ) ||
         !args.integer( 2, "c", c ) )
        return GM_EXCEPTION;
    // c arrives as an integer, and a nonzero value of either sign counts as true.
    self->writebackMapped( a, b, c != 0 );
    return GM_OK;
}

// Argument 0 as a stream, held for the call; null after logging.
common::StrongHandle<BinaryStreamer> StreamParam( const ScriptArgs& args )
{
    return common::StrongHandle<BinaryStreamer>(
        args.object<BinaryStreamer>( 0, "_File", "nimbus_misc::BinaryStreamer" ) );
}

// field.Load( stream ): 1, or 0 with the field unchanged.
int gmLoad( gmThread* thread )
{
    SCRIPT_ARGS;
    MappedDistanceField* self = args.self<MappedDistanceField>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    const common::StrongHandle<BinaryStreamer> stream = StreamParam( args );
    if ( !stream )
        return GM_EXCEPTION;
    // A stream that fails to load is reported as 0 for the script to test; the exceptions above
    // are for a bad object or argument. The writeback is skipped then because the cells did not
    // change.
    const bool loaded = self->load( stream );
    if ( loaded )
        self->writebackMapped( -1.0f, 1.0f, true );
    thread->PushInt( loaded ? 1 : 0 );
    return GM_OK;
}

// field.Save( stream )
int gmSave( gmThread* thread )
{
    SCRIPT_ARGS;
    const MappedDistanceField* self = args.self<MappedDistanceField>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    const common::StrongHandle<BinaryStreamer> stream = StreamParam( args );
    if ( !stream )
        return GM_EXCEPTION;
    self->save( stream );
    return GM_OK;
}

// An offscreen field of the cell type, mapped and cleared; null when its target cannot be made.
template <class Cell>
common::StrongHandle<MappedDistanceField> MakeField( int width, int height, bool withUserData, int n,
                                                     const common::StrongHandle<zon::VramManager>& vram,
                                                     math::v2 pos, math::v2 size )
{
    // Owned from the start, so the early return below releases the field when its target is
    // invalid.
    const common::StrongHandle<fluidtest::MappedOffscreenDistanceFieldAllocatable<Cell>> field(
        new fluidtest::MappedOffscreenDistanceFieldAllocatable<Cell>( width, height, withUserData, n,
                                                                      vram ) );
    if ( !field->isOffscreenValid() )
        return nullptr;
    field->setMapping( pos, size );
    field->clear( kClearValue );
    // A second handle of the base type takes its own reference before the local one is released,
    // which keeps the field alive.
    return common::StrongHandle<MappedDistanceField>( field.get() );
}

} // namespace

template <> const char* StrongWrapper<MappedDistanceField>::s_name = "MappedDistanceField";

// Z.NewMappedDistanceField( kind, pos, size, withUserData, scale, vram )
template <> int StrongWrapper<MappedDistanceField>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    float scale = 0.0f;
    // Arguments are checked in the order 4, 5, 0, 1, 2, which decides the error a script sees when
    // several are wrong.
    if ( !args.number( 4, "scale", scale ) )
        return GM_EXCEPTION;
    zon::VramManager* vram = args.object<zon::VramManager>( 5, "vram", "zon::VramManager" );
    int kind = 0;
    if ( vram == nullptr || !args.integer( 0, "kind", kind ) )
        return GM_EXCEPTION;
    // The cast folds both ends into one test, as -1 becomes a large unsigned value. The vectors
    // are read later, so an unknown kind gives null even when they are bad.
    if ( unsigned( kind ) > 1u )
    {
        thread->PushNull();
        return GM_OK;
    }
    math::v4 pos;
    math::v4 size;
    if ( !args.vector( 1, "pos", pos ) || !args.vector( 2, "size", size ) )
        return GM_EXCEPTION;
    // n is the rounded scale, but the cell counts divide by the unrounded one. Scale 2.5 and size
    // 100 give n 3 and 40 cells, hence a target side of 120.
    const double n = Rounded( scale );
    // Written as a negated range so that NaN, which fails both comparisons, is refused. A scale of
    // 0.4 rounds to 0 and is refused too.
    if ( !( n >= 1.0 && n <= kMaxTargetSide ) )
        return Fail( thread, "param 4 (scale) must be a number from 0.5 to 65536" );
    const double width = Rounded( size.x / scale );
    const double height = Rounded( size.y / scale );
    // Negated for the same reason: a NaN size must not get through to the casts below.
    if ( !( width >= 1.0 && height >= 1.0 ) )
        return Fail( thread, "param 2 (size) must round to at least one cell on each axis" );
    // The products are taken in double, where they cannot overflow as int would. As n is at least
    // 1, passing also limits width and height to 65536, which makes the int casts below well
    // defined.
    if ( n * width > kMaxTargetSide || n * height > kMaxTargetSide )
        return Fail( thread, "the field's offscreen target cannot be made" );
    const common::StrongHandle<zon::VramManager> manager( vram );
    const bool withUserData = args.flag( 3 );
    // Both branches return a handle to the base type, so the cell type chosen by kind is hidden
    // from here on.
    const common::StrongHandle<MappedDistanceField> field =
        kind == 0 ? MakeField<unsigned char>( int( width ), int( height ), withUserData, int( n ), manager,
                                              XY( pos ), XY( size ) )
                  : MakeField<float>( int( width ), int( height ), withUserData, int( n ), manager, XY( pos ),
                                      XY( size ) );
    // Sizes that pass the limit above can still fail when the target is created, and MakeField
    // then returns null.
    if ( !field )
        return Fail( thread, "the field's offscreen target cannot be made" );
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), field ) );
    return GM_OK;
}

// A new method without arguments or result needs just an adapter taking the field and an entry
// with gmAct; a new point query does the same with gmPick.
template <>
gmFunctionEntry StrongWrapper<MappedDistanceField>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( MappedDistanceField ),
    { "PickValue", gmPick<PickValue>, nullptr },
    { "PickDir", gmPick<PickDir>, nullptr },
    { "PickDist", gmPick<PickDist>, nullptr },
    { "PickDelta", gmPick<PickDelta>, nullptr },
    { "PickClosest", gmPick<PickClosest>, nullptr },
    { "PickUserData", gmPick<PickUserData>, nullptr },
    { "Clear", gmAct<Clear>, nullptr },
    { "Writeback", gmWriteback, nullptr },
    { "Load", gmLoad, nullptr },
    { "Save", gmSave, nullptr },
    { "GetPos", gmGetVector<&MappedDistanceField::pos>, nullptr },
    { "GetSize", gmGetVector<&MappedDistanceField::size>, nullptr },
    { "W2FScale", gmGetVector<&MappedDistanceField::w2f>, nullptr },
    { "F2WScale", gmGetVector<&MappedDistanceField::f2w>, nullptr },
    { "DrawOffscreen", gmAct<DrawOffscreen>, nullptr },
    { "Step", gmAct<Step>, nullptr },
};
// Counted from the finished array, so added entries are included without another edit.
template <> int StrongWrapper<MappedDistanceField>::s_num_functions = int( std::size( s_type_functions ) );
