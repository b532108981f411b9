#include "game/GameScriptRegistration.h"

// Index: [SECTION] Argument reading; [SECTION] Application and screen; [SECTION] Geometry;
// [SECTION] Particles; [SECTION] Text, tables and random vectors; [SECTION] Markers and
// revision; [SECTION] Registration.

#include "audio/DSPEffectBinding.h"
#include "core/engine/BuildRevision.h"
#include "core/maths/Rand1.h"
#include "effects/blur/BlurBinding.h"
#include "effects/particles/MissileTrailBinding.h"
#include "effects/particles/ParticleSystemBinding.h"
#include "game/GameMaths.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "host/NimbusApp.h"
#include "host/ScriptValueSerializerBinding.h"
#include "liquid/FluidTest.h"
#include "liquid/TargetSearchBinding.h"
#include "render/OrthoViewBinding.h"
#include "script/gmMachine.h"
#include "script/gmTableObject.h"
#include "script/gmThread.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmBindArgs.h"
#include "script/libs/gmUserArray.h"
#include "script/support/CachedGlobalGmKeys.h"
#include "script/support/ScriptArgs.h"
#include "softbody/AnimatedMeshBinding.h"
#include "softbody/VerletBodyBinding.h"
#include "softbody/verlet/VerletInit.h"
#include "terrain/PatternMatch.h"
#include "terrain/Physics.h"
#include "terrain/PolygonMakerBinding.h"

#include <cmath>
#include <vector>

using math::v2;

namespace
{

constexpr float kPi = 3.14159265f;

cached_global_gm_keys::Key s_keyIndecies( "indecies" ); // a particle definition's frame list
cached_global_gm_keys::Key s_keyParticle( "particle" ); // a particle definition's particle system

// [SECTION] Argument reading

v2 ToV2( const gmVariable& value )
{
    if ( value.m_type == GM_VEC3 )
        return v2{ value.m_value.m_vec3[0], value.m_value.m_vec3[1] };
    if ( value.IsNumber() )
    {
        const float n = value.IsInt() ? float( value.GetInt() ) : value.GetFloat();
        return v2{ n, n };
    }
    return v2{ 0.0f, 0.0f };
}

v2 ParamV2( gmThread* thread, int index )
{
    return ToV2( thread->Param( index ) );
}

// Results as script values: a v2 as a vector3 with z 0, a bool as 1 or 0.
void Push( gmThread* thread, v2 v )
{
    thread->PushVector( v.x, v.y, 0.0f );
}

void Push( gmThread* thread, bool value )
{
    thread->PushInt( value ? 1 : 0 );
}

void Push( gmThread* thread, float value )
{
    thread->PushFloat( value );
}

// Pushes function( points 0, 1 and 2, the number argument 3 named radiusName ).
template <class Result>
int PushOfPointsAndRadius( gmThread* thread, const char* radiusName,
                           Result ( *function )( v2, v2, v2, float ) )
{
    gmfloat radius;
    if ( !ScriptArgs( thread ).number( 3, radiusName, radius ) )
        return GM_EXCEPTION;
    Push( thread, function( ParamV2( thread, 0 ), ParamV2( thread, 1 ), ParamV2( thread, 2 ), radius ) );
    return GM_OK;
}

// Pushes the crossing that function finds for points 0 to 3; nothing when it finds none.
int PushCrossing( gmThread* thread, bool ( *function )( v2, v2, v2, v2, v2* ) )
{
    v2 crossing;
    if ( function( ParamV2( thread, 0 ), ParamV2( thread, 1 ), ParamV2( thread, 2 ), ParamV2( thread, 3 ),
                   &crossing ) )
        Push( thread, crossing );
    return GM_OK;
}

// The integer part of ( draw + 1 ) * 0.5 * ( count - 1 ): an index drawn among count entries.
gmint DrawnIndex( float draw, gmint count )
{
    return gmDoubleToInt( ( draw + 1.0f ) * 0.5f * ( float( count ) - 1.0f ) );
}

// [SECTION] Application and screen

int gmfExit( gmThread* )
{
    if ( NimbusApp::_nimbus_app )
        NimbusApp::_nimbus_app->exit();
    return GM_OK;
}

int gmfGetScreenSize( gmThread* thread )
{
    NimbusApp* app = NimbusApp::_nimbus_app;
    thread->PushVector( app ? float( app->getWindowWidth() ) : 0.0f,
                        app ? float( app->getWindowHeight() ) : 0.0f, 0.0f );
    return GM_OK;
}

int gmfGetScreenOffset( gmThread* thread )
{
    const NimbusApp* app = NimbusApp::_nimbus_app;
    thread->PushVector( app ? float( app->getWindowOffsetX() ) : 0.0f,
                        app ? float( app->getWindowOffsetY() ) : 0.0f, 0.0f );
    return GM_OK;
}

int gmfGetRenderTargetFlip( gmThread* thread )
{
    const kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    Push( thread, device && device->GetRenderTargetFlip() < 0.0f );
    return GM_OK;
}

int gmfGetSubPixelOffset( gmThread* thread )
{
    const kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    thread->PushFloat( device ? device->GetSubPixelOffset() : 0.0f );
    return GM_OK;
}

// [SECTION] Geometry

int gmfCalcSepPointCapsule( gmThread* thread )
{
    return PushOfPointsAndRadius( thread, "r", nimbus_maths::CalcSepPointCapsule );
}

int gmfCalcSegmentSegment( gmThread* thread )
{
    return PushCrossing( thread, nimbus_maths::CalcSegmentSegment );
}

// A polygon that is not an array has no corners, so nothing lies inside it.
int gmfCalcPointInPolygon( gmThread* thread )
{
    const gmUserArray* polygon =
        static_cast<const gmUserArray*>( thread->Param( 1 ).GetUserSafe( GM_ARRAY ) );
    std::vector<v2> corners;
    if ( polygon != nullptr )
    {
        corners.reserve( size_t( polygon->m_count ) );
        for ( int index = 0; index < polygon->m_count; ++index )
            corners.push_back( ToV2( polygon->Get( index ) ) );
    }
    Push( thread,
          nimbus_maths::CalcPointInPolygon( ParamV2( thread, 0 ), corners.data(), int( corners.size() ) ) );
    return GM_OK;
}

int gmfCalcMovingPointCircle( gmThread* thread )
{
    return PushOfPointsAndRadius( thread, "Radius", nimbus_maths::CalcMovingPointCircle );
}

int gmfAABBOXContainsPoint( gmThread* thread )
{
    Push( thread, nimbus_maths::AABBContainsPoint( ParamV2( thread, 0 ), ParamV2( thread, 1 ),
                                                   ParamV2( thread, 2 ) ) );
    return GM_OK;
}

int gmfAABBOXCircle( gmThread* thread )
{
    return PushOfPointsAndRadius( thread, "_Radius", nimbus_maths::AABBCircle );
}

int gmfAABBOXSegment( gmThread* thread )
{
    return PushCrossing( thread, nimbus_maths::AABBSegment );
}

int gmfFrontBackSegment( gmThread* thread )
{
    Push( thread, nimbus_maths::FrontBackSegment( ParamV2( thread, 0 ), ParamV2( thread, 1 ),
                                                  ParamV2( thread, 2 ), ParamV2( thread, 3 ) ) );
    return GM_OK;
}

int gmfCalcClosestLinePoint( gmThread* thread )
{
    Push( thread, nimbus_maths::CalcClosestLinePoint( ParamV2( thread, 0 ), ParamV2( thread, 1 ),
                                                      ParamV2( thread, 2 ) ) );
    return GM_OK;
}

int gmfSegmentCircle( gmThread* thread )
{
    return PushOfPointsAndRadius( thread, "_Radius", nimbus_maths::SegmentCircle );
}

// [SECTION] Particles

// An entry of a frame list as a frame number: an int as it is, a float or a vector3's x
// truncated, anything else 0; kept to 16 bits.
kel::u16 FrameNumber( const gmVariable& entry )
{
    gmint frame = 0;
    if ( entry.IsInt() )
        frame = entry.GetInt();
    else if ( entry.IsFloat() )
        frame = gmDoubleToInt( entry.GetFloat() );
    else if ( entry.m_type == GM_VEC3 )
        frame = gmDoubleToInt( entry.m_value.m_vec3[0] );
    return kel::u16( frame );
}

// QuickCreateParticle( definitions, index, position, velocity, angle, spin, frameCount ): one
// particle of a definition (drawn at random unless index is an int), at a random angle and
// with a random frame of the definition's list unless given. -1 when no particle was made; a
// first argument that is no table, or a definition that is no table, makes none.
int gmfQuickCreateParticle( gmThread* thread )
{
    gmMachine* machine = thread->GetMachine();
    const gmTableObject* definitions = thread->ParamTable( 0 );
    if ( definitions == nullptr )
    {
        thread->PushInt( -1 );
        return GM_OK;
    }
    gmint definitionIndex = DrawnIndex( math::Rand1(), definitions->Count() );
    if ( thread->Param( 1 ).IsInt() )
        definitionIndex = thread->Param( 1 ).GetInt();
    const gmTableObject* definition = definitions->Get( gmVariable( definitionIndex ) ).GetTableObjectSafe();
    if ( definition == nullptr )
    {
        thread->PushInt( -1 );
        return GM_OK;
    }
    const gmVariable system = definition->Get( s_keyParticle.getVariable( machine ) );
    const v2 position = ParamV2( thread, 2 );
    const v2 velocity = ParamV2( thread, 3 );
    float angle = ( math::Rand1() + 1.0f ) * kPi;
    if ( thread->Param( 4 ).IsNumber() )
        angle = thread->ParamFloat( 4 );
    const float spin = thread->ParamFloat( 5, 0.0f );
    const gmTableObject* frames =
        definition->Get( s_keyIndecies.getVariable( machine ) ).GetTableObjectSafe();
    gmint frameCount = frames != nullptr ? frames->Count() : 0;
    if ( thread->Param( 6 ).IsInt() )
        frameCount = thread->Param( 6 ).GetInt();

    windmere::particles::ParticleSystem* particles = windmere::particles::ScriptParticleSystem( system );
    const int particleIndex = particles != nullptr ? particles->imCreateParticle( position, velocity, 1.0f,
                                                                                  angle, spin, 0.0f, 0, 0 )
                                                   : -1;
    const gmint frameIndex = DrawnIndex( math::Rand1(), frameCount );
    const kel::u16 frame =
        FrameNumber( frames != nullptr ? frames->Get( gmVariable( frameIndex ) ) : gmVariable() );
    if ( particleIndex >= 0 )
        particles->particle( particleIndex ).setAnimation( particles->tables(), frame );
    thread->PushInt( particleIndex );
    return GM_OK;
}

// [SECTION] Text, tables and random vectors

int gmfPatternMatch( gmThread* thread )
{
    Push( thread, tidewell::pattern_match( thread->ParamString( 0 ), thread->ParamString( 1 ) ) );
    return GM_OK;
}

// TableMerge( destination, source ): the destination with every entry of the source set into
// it. Unless both are tables nothing is set; the first argument is returned either way.
int gmfTableMerge( gmThread* thread )
{
    gmTableObject* destination = thread->ParamTable( 0 );
    const gmTableObject* source = thread->ParamTable( 1 );
    if ( destination != nullptr && source != nullptr )
    {
        gmMachine* machine = thread->GetMachine();
        int position = -2;
        while ( const gmTableNode* node = source->GetNext( position ) )
            destination->Set( machine, node->m_key, node->m_value );
    }
    thread->Push( thread->Param( 0 ) );
    return GM_OK;
}

int gmfRandCircle( gmThread* thread )
{
    const float radius = thread->ParamFloat( 0, 1.0f );
    const float theta = ( math::Rand1() + 1.0f ) * kPi;
    const float rho = float( std::sqrt( double( ( math::Rand1() + 1.0f ) * 0.5f ) ) * radius );
    thread->PushVector( std::cos( theta ) * rho, rho * std::sin( theta ), 0.0f );
    return GM_OK;
}

int gmfRandVector2( gmThread* thread )
{
    const float low = thread->ParamFloat( 0 );
    const float high = thread->ParamFloat( 1 );
    const float first = math::Rand1();
    const float second = math::Rand1();
    thread->PushVector( low + ( high - low ) * ( first + 1.0f ) * 0.5f,
                        low + ( high - low ) * ( second + 1.0f ) * 0.5f, 0.0f );
    return GM_OK;
}

// [SECTION] Markers and revision

int gmfPushMarker( gmThread* thread )
{
    const char* name = thread->ParamString( 0 );
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    context->GetMarkerNames().PushBack( kel::String_c( name ) );
    context->GetDeviceContext().PushMarker( name, 0xFFFFFFFFu );
    return GM_OK;
}

// Closes the innermost marker; with none open it does nothing.
int gmfPopMarker( gmThread* )
{
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    if ( context->GetMarkerNames().Size() == 0 )
        return GM_OK;
    context->GetDeviceContext().PopMarker();
    context->GetMarkerNames().PopBack();
    return GM_OK;
}

int gmfGetRevision( gmThread* thread )
{
    thread->PushNewString( kel::GetBuildRevisionNumber() );
    return GM_OK;
}

// [SECTION] Registration

// One entry at a time, so that the entries add to the one table Z.
template <int Count> void RegisterInZ( gmMachine& machine, const gmFunctionEntry ( &entries )[Count] )
{
    for ( const gmFunctionEntry& entry : entries )
        machine.RegisterLibrary( &entry, 1, "Z", false );
}

const gmFunctionEntry kExit[] = {
    { "Exit", gmfExit, nullptr },
};

const gmFunctionEntry kScreenFunctions[] = {
    { "GetScreenSize", gmfGetScreenSize, nullptr },
    { "GetScreenOffset", gmfGetScreenOffset, nullptr },
    { "GetRenderTargetFlip", gmfGetRenderTargetFlip, nullptr },
    { "GetSubPixelOffset", gmfGetSubPixelOffset, nullptr },
};

const gmFunctionEntry kGeneralFunctions[] = {
    { "CalcSepPointCapsule", gmfCalcSepPointCapsule, nullptr },
    { "CalcSegmentSegment", gmfCalcSegmentSegment, nullptr },
    { "CalcPointInPolygon", gmfCalcPointInPolygon, nullptr },
    { "CalcMovingPointCircle", gmfCalcMovingPointCircle, nullptr },
    { "AABBOXContainsPoint", gmfAABBOXContainsPoint, nullptr },
    { "AABBOXCircle", gmfAABBOXCircle, nullptr },
    { "AABBOXSegment", gmfAABBOXSegment, nullptr },
    { "FrontBackSegment", gmfFrontBackSegment, nullptr },
    { "CalcClosestLinePoint", gmfCalcClosestLinePoint, nullptr },
    { "QuickCreateParticle", gmfQuickCreateParticle, nullptr },
    { "SegmentCircle", gmfSegmentCircle, nullptr },
    { "PatternMatch", gmfPatternMatch, nullptr },
    { "TableMerge", gmfTableMerge, nullptr },
    { "RandCircle", gmfRandCircle, nullptr },
    { "RandVector2", gmfRandVector2, nullptr },
    { "PushMarker", gmfPushMarker, nullptr },
    { "PopMarker", gmfPopMarker, nullptr },
    { "GetRevision", gmfGetRevision, nullptr },
};

} // namespace

namespace tidewell
{

void gm_init( gmMachine& machine )
{
    RegisterInZ( machine, kExit );
    gm_serializer_init( machine );
    gm_ortho_view_init( machine );
    gm_blur_init( &machine );
    windmere::particles::gm_init( &machine );
    windmere::InitMissileTrail( &machine );
    fluidtest::InitFluidTest( machine );
    InitAnimatedMesh( machine );
    InitVerletBody( machine );
    InitPolygonMaker( machine );
    InitTargetSearch( machine );
    physics::Init( machine );
    verlet::Init( machine );
    RegisterInZ( machine, kScreenFunctions );
    RegisterDSPGm( &machine );
    RegisterInZ( machine, kGeneralFunctions );
}

} // namespace tidewell
