// Stepping, drawing and system settings of the script type "ParticleSystem".

#include "effects/particles/ParticleSystemBindingMethods.h"

#include "display/ShaderProgramBinding.h"
#include "display/SpriteInfo.h"
#include "render/OrthoViewBinding.h"
#include "render/TextureBinding.h"
#include "script/gmTableObject.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptCallError.h"

#include <algorithm>
#include <cstring>

namespace windmere::particles::system_script
{

namespace sa = script_args;

namespace
{

// The script camera at argument index; the wrapper's message otherwise.
common::StrongHandle<lumo2d::OrthoView> Camera( const ScriptArgs& args, int index )
{
    // A wrong argument gives an empty handle, which the callers test and turn into GM_EXCEPTION.
    // The index is a parameter because Update takes the camera second and UpdateWorstCase takes it
    // first.
    return common::StrongHandle<lumo2d::OrthoView>(
        args.object<lumo2d::OrthoView>( index, "camera", "lumo2d::OrthoView" ) );
}

// self.<method>(): calls operation.
template <void ( ParticleSystem::*Operation )()> int Call( gmThread* thread )
{
    // The member function is a template argument, so each script method without arguments gets its
    // own instance and needs no more than one line. Nothing is pushed, so this suits operations
    // without a result.
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    ( self->*Operation )();
    return GM_OK;
}

// self.<method>( number ): calls setter with the number argument 0 named name.
int SetNumber( const ScriptArgs& args, const char* name, void ( ParticleSystem::*setter )( float ) )
{
    // Takes the caller's args, already set up by SCRIPT_ARGS there. Only the kind of argument is
    // checked: zero or a negative number reaches the setter as it is.
    ParticleSystem* self = Self( args );
    float value = 0.0f;
    if ( self == nullptr || !args.number( 0, name, value ) )
        return GM_EXCEPTION;
    ( self->*setter )( value );
    return GM_OK;
}

// self.<method>( group, vector4 ).
int SetGroupVector( gmThread* thread, const ScriptArgs& args,
                    void ( ParticleSystem::*setter )( int, const math::v4& ) )
{
    ParticleSystem* self = Self( args );
    int group = 0;
    math::v4 value;
    // The group is checked against GROUPS - 1 before the setter sees it, and the vector must be
    // given in full as a vector4.
    if ( self == nullptr || !sa::Ranged( thread, 0, "group", 0, Tables::GROUPS - 1, group ) ||
         !args.vector4( 1, "vector", value ) )
        return GM_EXCEPTION;
    ( self->*setter )( group, value );
    return GM_OK;
}

} // namespace

// The time step is checked before the camera, so a call with both wrong reports dt. The system is
// stepped only when both are good.
int Update( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    float dt = 0.0f;
    if ( self == nullptr || !args.number( 0, "dt", dt ) )
        return GM_EXCEPTION;
    const common::StrongHandle<lumo2d::OrthoView> camera = Camera( args, 1 );
    if ( !camera )
        return GM_EXCEPTION;
    // The local handle holds the camera for the length of the step.
    self->update( dt, camera );
    return GM_OK;
}

// Has no time step, so the camera is argument 0 here and not 1 as in Update.
int UpdateWorstCase( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    const common::StrongHandle<lumo2d::OrthoView> camera = Camera( args, 0 );
    if ( !camera )
        return GM_EXCEPTION;
    self->updateWorstCase( camera );
    return GM_OK;
}

// Removes no settings by itself: whatever is reset is decided by ParticleSystem::clear, and the
// script gets no result.
int Clear( gmThread* thread )
{
    return Call<&ParticleSystem::clear>( thread );
}

// Succeeds even if nothing is drawn: the draw returns quietly when there are no vertices, no
// graphics or no shader program.
int Draw( gmThread* thread )
{
    return Call<&ParticleSystem::draw>( thread );
}

// A separate pass over the same vertices, skipped quietly unless the system has glow.
int DrawGlow( gmThread* thread )
{
    return Call<&ParticleSystem::drawGlow>( thread );
}

// Draw and DrawGlow do not record the frame they ran in; this call does, so a script makes it once
// its passes are done.
int DrawNotifyDone( gmThread* thread )
{
    return Call<&ParticleSystem::drawNotifyDone>( thread );
}

// Pushes the number of slots, free ones included, not the number of live particles. It is the
// limit for the indices that GetUsedParticleIndices returns.
int GetNumParticles( gmThread* thread )
{
    SCRIPT_ARGS;
    const ParticleSystem* self = Self( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->PushInt( self->capacity() );
    return GM_OK;
}

int GetLastCreatedIndex( gmThread* thread )
{
    SCRIPT_ARGS;
    const ParticleSystem* self = Self( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->PushInt( self->lastCreatedIndex() );
    return GM_OK;
}

// The answer goes to the script as the integer 1 or 0.
int HasParticleDiedFromAge( gmThread* thread )
{
    SCRIPT_ARGS;
    const ParticleSystem* self = Self( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->PushInt( self->hasParticleDiedFromAge() ? 1 : 0 );
    return GM_OK;
}

// self.GetUsedParticleIndices( group = 0 ): the slots in use whose group bits are group, in a
// table under the keys 0, 1, 2, ...
int GetUsedParticleIndices( gmThread* thread )
{
    SCRIPT_ARGS;
    const ParticleSystem* self = Self( args );
    int group = 0;
    // A null or omitted group means 0, so the range test runs only when an argument was given.
    if ( self == nullptr ||
         ( thread->ParamType( 0 ) != GM_NULL && !sa::Ranged( thread, 0, "group", 0, 7, group ) ) )
        return GM_EXCEPTION;
    gmMachine* machine = thread->GetMachine();
    gmTableObject* table = machine->AllocTableObject();
    // Advances only on a match, so the keys have no gaps: if slots 3 and 8 match, the table holds
    // 3 under 0 and 8 under 1. With no match the script gets an empty table, not null.
    int key = 0;
    for ( int i = 0; i < self->capacity(); ++i )
    {
        const Particle& p = self->particle( i );
        // The group must be equal, it is not used as a mask: asking for 1 does not find particles
        // of group 3.
        if ( !p.flagSet( Particle::FREE ) && p.getGroup() == group )
            table->Set( machine, gmVariable( key++ ), gmVariable( i ) );
    }
    thread->PushTable( table );
    return GM_OK;
}

int SetGlobalColor( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    math::v4 colour;
    if ( self == nullptr || !args.vector4( 0, "color", colour ) )
        return GM_EXCEPTION;
    self->setGlobalColour( colour );
    return GM_OK;
}

int GetParticleSize( gmThread* thread )
{
    SCRIPT_ARGS;
    const ParticleSystem* self = Self( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->PushFloat( self->particleSize() );
    return GM_OK;
}

// Sets one size for the whole system; the scale of a group and of a particle come on top of it
// when the vertices are built and drawn.
int SetParticleSize( gmThread* thread )
{
    SCRIPT_ARGS;
    return SetNumber( args, "val", &ParticleSystem::setParticleSize );
}

int SetEdgeAAScale( gmThread* thread )
{
    SCRIPT_ARGS;
    return SetNumber( args, "val", &ParticleSystem::setEdgeAAScale );
}

// The first argument is the group and the second a vector4, both checked in SetGroupVector; a bad
// one leaves the group as it was.
int SetGroupAcc( gmThread* thread )
{
    SCRIPT_ARGS;
    return SetGroupVector( thread, args, &ParticleSystem::setGroupAcc );
}

int SetGroupFriction( gmThread* thread )
{
    SCRIPT_ARGS;
    return SetGroupVector( thread, args, &ParticleSystem::setGroupFriction );
}

// Takes a single number, so it cannot share SetGroupVector. In Particle::vertex the group's scale
// multiplies the particle's own: 0.5 for the group and 2 for the particle give 1.
int SetGroupScale( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    int group = 0;
    float scale = 0.0f;
    if ( self == nullptr || !sa::Ranged( thread, 0, "group", 0, Tables::GROUPS - 1, group ) ||
         !args.number( 1, "_Value1", scale ) )
        return GM_EXCEPTION;
    self->setGroupScale( group, scale );
    return GM_OK;
}

// self.SetupTransform( index, offset, angle )
int SetupTransform( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    int index = 0;
    math::v2 offset;
    float angle = 0.0f;
    if ( self == nullptr || !sa::Ranged( thread, 0, "index", 0, Tables::TRANSFORMS - 1, index ) ||
         !args.point( 1, "offset", offset ) || !args.number( 2, "angle", angle ) )
        return GM_EXCEPTION;
    // Written straight into the tables, so particles that use this index follow it the next time
    // their vertices are built. The angle is in radians, since it goes to std::cos and std::sin,
    // and the rotation comes before the offset.
    self->tables().transforms[index] = TransformEntry{ offset, angle };
    return GM_OK;
}

// self.SetTexture( slot, texture or null ): for slot 0 the atlas becomes 1 x 1.
int SetTexture( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    int slot = 0;
    if ( self == nullptr || !sa::Ranged( thread, 0, "slot", 0, ParticleSystem::TEXTURE_SLOTS - 1, slot ) )
        return GM_EXCEPTION;
    // Stays null when the script passes null, which empties the slot; an object of the wrong type
    // is an error instead.
    zon::Texture2DObject* texture = nullptr;
    if ( thread->ParamType( 1 ) != GM_NULL &&
         ( texture = args.object<zon::Texture2DObject>( 1, "texture", "zon::Texture2DObject" ) ) == nullptr )
        return GM_EXCEPTION;
    // The 1 x 1 grid makes the whole texture a single frame. Slots other than 0 ignore both
    // numbers.
    self->setTexture( slot, common::StrongHandle<zon::Texture2DObject>( texture ), 1, 1 );
    return GM_OK;
}

// self.SetTexturesFromSpriteInfo( first, last, info or null )
int SetTexturesFromSpriteInfo( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    const int lastSlot = ParticleSystem::TEXTURE_SLOTS - 1;
    int first = 0;
    int last = 0;
    // Each end is checked alone, not their order. If first is greater than last, the loop in the
    // system runs zero times and no slot changes.
    if ( self == nullptr || !sa::Ranged( thread, 0, "first", 0, lastSlot, first ) ||
         !sa::Ranged( thread, 1, "last", 0, lastSlot, last ) )
        return GM_EXCEPTION;
    // A null info empties the slots from first to last, both included.
    const lumo2d::SpriteInfo* info = nullptr;
    if ( thread->ParamType( 2 ) != GM_NULL &&
         ( info = args.object<lumo2d::SpriteInfo>( 2, "ptr", "lumo2d::SpriteInfo" ) ) == nullptr )
        return GM_EXCEPTION;
    self->setTexturesFromSpriteInfo( first, last, info );
    return GM_OK;
}

// Must come before SetFragProgram. It only stores the vertex half, and the program used for
// drawing stays the same until a fragment program is set.
int SetVertProgram( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    auto* program = args.object<cg_internal::VertexProgram>( 0, "ptr", "cg_internal::VertexProgram" );
    if ( program == nullptr )
        return GM_EXCEPTION;
    self->setVertProgram( common::StrongHandle<cg_internal::VertexProgram>( program ) );
    return GM_OK;
}

// Joins the fragment program to the vertex program set earlier. The call returns GM_OK even if
// there is no vertex program yet, and the drawing program then stays as it was.
int SetFragProgram( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    auto* program = args.object<cg_internal::FragmentProgram>( 0, "ptr", "cg_internal::FragmentProgram" );
    if ( program == nullptr )
        return GM_EXCEPTION;
    self->setFragProgram( common::StrongHandle<cg_internal::FragmentProgram>( program ) );
    return GM_OK;
}

// GetVertProgram() and GetFragProgram() answer nothing.
int GetVertProgram( gmThread* thread )
{
    SCRIPT_ARGS;
    // Still reports a call on something that is not a particle system; otherwise it succeeds
    // without pushing a value.
    return Self( args ) != nullptr ? GM_OK : GM_EXCEPTION;
}

int GetFragProgram( gmThread* thread )
{
    SCRIPT_ARGS;
    return Self( args ) != nullptr ? GM_OK : GM_EXCEPTION;
}

// self.SetQueryPrefetchMode( "NONE", "TREE" or "LINEAR" ); any other text changes nothing.
int SetQueryPrefetchMode( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    const char* mode = nullptr;
    if ( self == nullptr || !args.string( 0, "mode", mode ) )
        return GM_EXCEPTION;
    // The comparison is exact, capitals included: "tree" matches none of the three, so the mode is
    // kept and the call still succeeds.
    if ( std::strcmp( mode, "NONE" ) == 0 )
        self->setQueryPrefetch( QueryPrefetchMode::NONE );
    else if ( std::strcmp( mode, "TREE" ) == 0 )
        self->setQueryPrefetch( QueryPrefetchMode::TREE );
    else if ( std::strcmp( mode, "LINEAR" ) == 0 )
        self->setQueryPrefetch( QueryPrefetchMode::LINEAR );
    return GM_OK;
}

// self.TestQueryPrefetch( a, b ): over the box of corners a and b in any order.
int TestQueryPrefetch( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    math::v2 a;
    math::v2 b;
    if ( self == nullptr || !args.point( 0, "a", a ) || !args.point( 1, "b", b ) )
        return GM_EXCEPTION;
    // The corners are sorted on each axis: (3, 1) and (1, 4) give the box from (1, 1) to (3, 4).
    self->testQueryPrefetch( glutils::Bounds{ { std::min( a.x, b.x ), std::min( a.y, b.y ) },
                                              { std::max( a.x, b.x ), std::max( a.y, b.y ) } } );
    return GM_OK;
}

// The number is passed on without a range check; it only has to be an integer.
int PrintStats( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    int setting = 0;
    if ( self == nullptr || !sa::Integer( thread, 0, "n", setting ) )
        return GM_EXCEPTION;
    self->printStats( setting );
    return GM_OK;
}

int RegisterSpu( gmThread* thread )
{
    return Call<&ParticleSystem::registerSpu>( thread );
}

// self.DumpAll( path ): a relative path inside the data folders; an absolute path or one with a
// ".." part is refused, and so is a file that cannot be created.
int DumpAll( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    const char* path = nullptr;
    if ( self == nullptr || !args.string( 0, "path", path ) )
        return GM_EXCEPTION;
    // One false covers both a refused path and a file that could not be created, so the message
    // names both conditions and repeats the path.
    if ( !self->dumpAll( path ) )
    {
        LogCallError( thread, "expecting param 0 (path) as writable relative path without \"..\": \"%s\"",
                      path );
        return GM_EXCEPTION;
    }
    return GM_OK;
}

// self.DumpClosests( position, radius, flag ): checks its arguments and does nothing.
int DumpClosests( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    math::v2 position;
    float radius = 0.0f;
    // Only the first two arguments are checked; the flag is not read, so any value may stand
    // there.
    if ( self == nullptr || !args.point( 0, "position", position ) || !args.number( 1, "radius", radius ) )
        return GM_EXCEPTION;
    self->dumpClosests( position, radius );
    return GM_OK;
}

} // namespace windmere::particles::system_script
