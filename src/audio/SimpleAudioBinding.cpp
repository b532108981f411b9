/*
 * Exposes the sound player to GameMonkey scripts as two object types and a set of functions in the
 * table Z. Each script call arrives as a C function on a gmThread, which checks its required
 * arguments, returns GM_EXCEPTION on a bad one, and only then acts on the player, the mic manager
 * or the group manager. Instance methods first go through Self, which turns `this` into a
 * Sound_Instance. Results travel back through Push calls, and a function that pushes nothing gives
 * the script null. The tables near the end tie script names to functions, and gm_simpleaudio_init
 * has to run before scripts can use them.
 */
#include "audio/SimpleAudioBinding.h"

#include "audio/SimpleAudio.h"
#include "audio/SoundGroups.h"
#include "audio/SoundMic.h"
#include "script/support/ScriptArgs.h"

#include <iterator>

using Simple_Audio::g_mic_mng;
using Simple_Audio::g_sound_group_mng;
using Simple_Audio::Sound;
using Simple_Audio::Sound_Instance;
using Simple_Audio::SoundGroupManager;

namespace
{

// Class names passed to the argument and `this` checks; they are separate from the shorter s_name
// strings below.
const char kSoundClass[] = "Simple_Audio::Sound";
const char kInstanceClass[] = "Simple_Audio::Sound_Instance";

// Each call makes another script object around the handle, so two results for one instance are
// different script objects that share the same Sound_Instance.
void PushInstance( gmThread* thread, const common::StrongHandle<Sound_Instance>& instance )
{
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), instance ) );
}

// Argument index as a number when it is an int or a float, else fallback.
float OptNumber( gmThread* thread, int index, float fallback )
{
    // Must come before Param, because an index is valid only below the number of arguments passed.
    // PlaySound( s ) passes one, so index 3 yields the fallback pan of 0.
    if ( index >= thread->GetNumParams() )
        return fallback;
    const gmVariable& argument = thread->Param( index );
    if ( argument.m_type == GM_FLOAT )
        return argument.m_value.m_float;
    if ( argument.m_type == GM_INT )
        return float( argument.m_value.m_int );
    // Null, strings and other types end up here, so a wrong type counts as a missing argument and
    // raises no error.
    return fallback;
}

// The method's instance. A Sound_Instance emptied by Zero acts as an instance without a voice
// (empty stands in for it and *zeroed is set); `this` of another type logs the error and gives
// null.
Sound_Instance* Self( gmThread* thread, Sound_Instance& empty, bool* zeroed = nullptr )
{
    // Null when `this` has another type; that case drops through to GetThis at the end, which does
    // the reporting.
    const gmUserObject* self =
        thread->GetThis()->GetUserObjectSafe( StrongWrapper<Sound_Instance>::s_type_id );
    if ( self != nullptr && self->m_user == nullptr )
    {
        // Callers that treat an emptied instance like any other can leave zeroed out.
        if ( zeroed != nullptr )
            *zeroed = true;
        return &empty;
    }
    return StrongWrapper<Sound_Instance>::GetThis( thread, kInstanceClass );
}

// Declares instance, the method's instance, returning GM_EXCEPTION when `this` is not one.
#define INSTANCE_SELF                                                                                        \
    Sound_Instance empty;                                                                                    \
    [[maybe_unused]] bool zeroed = false;                                                                    \
    Sound_Instance* instance = Self( thread, empty, &zeroed );                                               \
    if ( instance == nullptr )                                                                               \
    return GM_EXCEPTION

// Builds a complete script method from one statement or several. The body may use thread, instance
// and zeroed, and runs only once `this` has been accepted. A comma in it must sit inside
// parentheses, or the preprocessor would take the rest as a further macro argument.
#define INSTANCE_METHOD( name, body )                                                                        \
    int name( gmThread* thread )                                                                             \
    {                                                                                                        \
        INSTANCE_SELF;                                                                                       \
        body;                                                                                                \
        return GM_OK;                                                                                        \
    }

INSTANCE_METHOD( gmSoundInstanceIsReady, thread->PushInt( 1 ) )
INSTANCE_METHOD( gmSoundInstancePlay, instance->play() )
INSTANCE_METHOD( gmSoundInstanceIsPlaying, thread->PushInt( instance->is_playing() ? 1 : 0 ) )
INSTANCE_METHOD( gmSoundInstanceIsStoppedExplicitly,
                 thread->PushInt( instance->is_stopped_explicitly() ? 1 : 0 ) )
INSTANCE_METHOD( gmSoundInstanceStop, instance->stop() )
INSTANCE_METHOD( gmSoundInstanceGetVolume, thread->PushFloat( instance->get_volume() ) )
INSTANCE_METHOD( gmSoundInstanceGetCurrentPlayPosSeconds, thread->PushFloat( 0.0f ) )
INSTANCE_METHOD( gmSoundInstancePause, instance->pause() )
INSTANCE_METHOD( gmSoundInstanceGetGroup, thread->PushInt( instance->get_group() ) )
INSTANCE_METHOD( gmSoundInstanceGetPos, const math::v3 position = instance->get_pos();
                 thread->PushVector( position.x, position.y, position.z ) )

// instance.<method>( number named name ) calls set with it and returns the instance as a new
// script object (nothing for an emptied one).
template <void ( Sound_Instance::*set )( float )> int SetNumber( gmThread* thread, const char* name )
{
    SCRIPT_ARGS;
    INSTANCE_SELF;
    float value = 0.0f;
    // Checked before the setter runs, so a bad argument leaves the instance as it was.
    if ( !args.number( 0, name, value ) )
        return GM_EXCEPTION;
    ( instance->*set )( value );
    if ( !zeroed )
        PushInstance( thread, common::StrongHandle<Sound_Instance>( instance ) );
    return GM_OK;
}

int gmSoundInstanceSetVolume( gmThread* thread )
{
    return SetNumber<&Sound_Instance::set_volume>( thread, "volume" );
}

int gmSoundInstanceSetSpeed( gmThread* thread )
{
    return SetNumber<&Sound_Instance::set_speed>( thread, "speed" );
}

int gmSoundInstanceSetPan( gmThread* thread )
{
    return SetNumber<&Sound_Instance::set_pan>( thread, "pan" );
}

int gmSoundInstanceSweepVolume( gmThread* thread )
{
    SCRIPT_ARGS;
    INSTANCE_SELF;
    float target = 0.0f;
    float step = 0.0f;
    // Both numbers are required, and the || stops at the first one that fails.
    if ( !args.number( 0, "target", target ) || !args.number( 1, "step", step ) )
        return GM_EXCEPTION;
    // Left out, the third argument counts as 0, so the sweep does not ask for a stop at its
    // target.
    const bool stopAtTarget = args.optInteger( 2, 0 ) != 0;
    thread->PushInt( !zeroed && instance->sweep_volume( target, step, stopAtTarget ) ? 1 : 0 );
    return GM_OK;
}

int gmSoundInstanceSetGroup( gmThread* thread )
{
    SCRIPT_ARGS;
    INSTANCE_SELF;
    int group = 0;
    // Accepts 0 up to kGroupCount - 1, so set_group receives only numbers that can index the group
    // arrays.
    if ( !args.index( 0, "group", SoundGroupManager::kGroupCount, group ) )
        return GM_EXCEPTION;
    instance->set_group( group );
    return GM_OK;
}

int gmSoundInstanceSetPos( gmThread* thread )
{
    SCRIPT_ARGS;
    INSTANCE_SELF;
    math::v3 position;
    if ( !args.vector3( 0, "position", position ) )
        return GM_EXCEPTION;
    instance->set_pos( position );
    return GM_OK;
}

#undef INSTANCE_METHOD
#undef INSTANCE_SELF

// PlaySound and PrepareSound: (sound or null, volume = 1, flag = 0, pan = 0, speed = 1, bus
// id = 0, group = 0); numbers may be ints or floats, the others count only as ints.
template <common::StrongHandle<Sound_Instance> ( *start )( Sound*, float, float, float, int, int )>
int StartSound( gmThread* thread )
{
    SCRIPT_ARGS;
    Sound* sound = nullptr;
    // The first argument has three outcomes: null is allowed and starts with no sound, a Sound
    // object is unwrapped, and another type is an error.
    const gmVariable& first = thread->Param( 0 );
    if ( !first.IsNull() )
    {
        const gmUserObject* object = first.GetUserObjectSafe( StrongWrapper<Sound>::s_type_id );
        if ( object == nullptr )
        {
            // Called for its error handling alone; the result is ignored because the type is
            // already known to be wrong.
            args.object<Sound>( 0, "pointer", kSoundClass );
            return GM_EXCEPTION;
        }
        // A Sound object whose m_user is null reaches start as a null sound, just like a script
        // null.
        sound = static_cast<Sound*>( object->m_user );
    }
    const int group = args.optInteger( 6, 0 );
    // Tested before start runs, so a bad group creates no instance. A group that is missing or not
    // an int has become 0 by now and passes; 8 or -1 fails.
    if ( !SoundGroupManager::IsGroup( group ) )
    {
        int checked = 0;
        // Runs the same range check again so that a bad group is handled as in the other group
        // functions; checked is only a place for the output.
        args.index( 6, "group", SoundGroupManager::kGroupCount, checked );
        return GM_EXCEPTION;
    }
    // Argument 2 is stepped over, so pan comes from 3, speed from 4 and bus id from 5. PlaySound(
    // s, 1, 0, -0.5 ) thus starts at volume 1, pan -0.5, speed 1, bus 0 and group 0.
    PushInstance( thread, start( sound, OptNumber( thread, 1, 1.0f ), OptNumber( thread, 3, 0.0f ),
                                 OptNumber( thread, 4, 1.0f ), args.optInteger( 5, 0 ), group ) );
    return GM_OK;
}

int gmfNullSoundInstance( gmThread* thread )
{
    // The new instance passes straight into a strong handle, which owns it from then on. Unlike
    // null, it lets a script call the instance methods without testing first.
    PushInstance( thread, common::StrongHandle<Sound_Instance>( new Sound_Instance() ) );
    return GM_OK;
}

// Shared by several names in the table below, so scripts that call them run on without an error
// and get null.
int gmfNothing( gmThread* )
{
    return GM_OK;
}

int gmfZeroInt( gmThread* thread )
{
    thread->PushInt( 0 );
    return GM_OK;
}

// Separate from gmfZeroInt because script values carry their type: this one yields a float, the
// other an int.
int gmfZeroFloat( gmThread* thread )
{
    thread->PushFloat( 0.0f );
    return GM_OK;
}

int gmfCalcSoundVolume( gmThread* thread )
{
    SCRIPT_ARGS;
    math::v3 position;
    float volume = 0.0f;
    if ( !args.vector3( 0, "position", position ) || !args.number( 1, "volume", volume ) )
        return GM_EXCEPTION;
    // The height is dropped because the mic and the fall-off centre are kept at z 0. With the mic
    // manager's start values, position ( 0.5, 0, 0 ) has factor 0.5, so volume 0.8 gives 0.4. The
    // volume is not clamped here.
    thread->PushFloat( volume * g_mic_mng.calcVoulmeRap( { position.x, position.y, 0.0f } ) );
    return GM_OK;
}

int gmfSetSoundGroupVolume( gmThread* thread )
{
    SCRIPT_ARGS;
    int group = 0;
    float volume = 0.0f;
    // The range check protects setTarget, which indexes its array without a test of its own.
    if ( !args.index( 0, "group", SoundGroupManager::kGroupCount, group ) ||
         !args.number( 1, "volume", volume ) )
        return GM_EXCEPTION;
    g_sound_group_mng.setTarget( group, volume );
    return GM_OK;
}

int gmfGetSoundGroupVolume( gmThread* thread )
{
    SCRIPT_ARGS;
    int group = 0;
    if ( !args.index( 0, "group", SoundGroupManager::kGroupCount, group ) )
        return GM_EXCEPTION;
    // Reads the target, not the current volume, so a script sees the value it has just set even
    // before the next group update.
    thread->PushFloat( g_sound_group_mng.target( group ) );
    return GM_OK;
}

// Z.<name>( position ) calls set with the vector3.
template <void ( Simple_Audio::MicManager::*set )( math::v3 )> int SetMicVector( gmThread* thread )
{
    SCRIPT_ARGS;
    math::v3 position;
    if ( !args.vector3( 0, "position", position ) )
        return GM_EXCEPTION;
    ( g_mic_mng.*set )( position );
    return GM_OK;
}

int gmfSetSoundFalloffParams( gmThread* thread )
{
    SCRIPT_ARGS;
    math::v3 inner;
    math::v3 outer;
    float radius = 0.0f;
    // All three arguments are read before the mic manager is touched, so a bad one leaves the old
    // fall-off in place.
    if ( !args.vector3( 0, "inner", inner ) || !args.vector3( 1, "outer", outer ) ||
         !args.number( 2, "radius", radius ) )
        return GM_EXCEPTION;
    g_mic_mng.setFalloffParams( inner, outer, radius );
    return GM_OK;
}

int gmfSetSoundPanRange( gmThread* thread )
{
    SCRIPT_ARGS;
    float range = 0.0f;
    if ( !args.number( 0, "range", range ) )
        return GM_EXCEPTION;
    g_mic_mng.setPanRange( range );
    return GM_OK;
}

// StartSound and SetMicVector take their target as a template argument, so every entry can name a
// plain function with the one signature the table accepts.
const gmFunctionEntry s_functions[] = {
    { "PlaySound", StartSound<&Simple_Audio::play_sound>, nullptr },
    { "PrepareSound", StartSound<&Simple_Audio::prepare_sound>, nullptr },
    { "NullSoundInstance", gmfNullSoundInstance, nullptr },
    { "StopAllSounds", gmfNothing, nullptr },
    { "GetPlayingSoundsCount", gmfZeroInt, nullptr },
    { "CalcSoundVolume", gmfCalcSoundVolume, nullptr },
    { "SetSoundGroupVolume", gmfSetSoundGroupVolume, nullptr },
    { "GetSoundGroupVolume", gmfGetSoundGroupVolume, nullptr },
    { "SetSoundMicPos", SetMicVector<&Simple_Audio::MicManager::setMicPos>, nullptr },
    { "SetSoundFalloffPos", SetMicVector<&Simple_Audio::MicManager::setFalloffPos>, nullptr },
    { "SetSoundFalloffParams", gmfSetSoundFalloffParams, nullptr },
    { "SetSoundPanRange", gmfSetSoundPanRange, nullptr },
    { "SulphaFileConnect", gmfNothing, nullptr },
    { "SulphaFileDisconnect", gmfNothing, nullptr },
    { "DisableSystemBgmPlayback", gmfNothing, nullptr },
    { "EnableSystemBgmPlayback", gmfNothing, nullptr },
    { "GetSystemBgmPlaybackVolume", gmfZeroFloat, nullptr },
};

} // namespace

template <> const char* StrongWrapper<Sound>::s_name = "Sound";

template <>
gmFunctionEntry StrongWrapper<Sound>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( Sound ),
};

// Has to follow the array's definition, since std::size needs the bound that the initialiser list
// gives it. Entries added to the list are counted automatically.
template <>
int StrongWrapper<Sound>::s_num_functions = int( std::size( StrongWrapper<Sound>::s_type_functions ) );

// Z.NewSound( name, streamed, looping ): the loaded Sound, or null.
template <> int StrongWrapper<Sound>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    const char* name = nullptr;
    // Only the name is required; a call without a valid string fails before load_sound is reached.
    if ( !args.string( 0, "name", name ) )
        return GM_EXCEPTION;
    thread->Push( gmVar_strongwrapper( thread->GetMachine(),
                                       Simple_Audio::load_sound( name, args.flag( 1 ), args.flag( 2 ) ) ) );
    return GM_OK;
}

template <> const char* StrongWrapper<Sound_Instance>::s_name = "Sound_Instance";

template <>
gmFunctionEntry StrongWrapper<Sound_Instance>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( Sound_Instance ),
    { "IsReady", gmSoundInstanceIsReady, nullptr },
    { "Play", gmSoundInstancePlay, nullptr },
    { "IsPlaying", gmSoundInstanceIsPlaying, nullptr },
    { "IsStoppedExplicitly", gmSoundInstanceIsStoppedExplicitly, nullptr },
    { "SetVolume", gmSoundInstanceSetVolume, nullptr },
    { "SetSpeed", gmSoundInstanceSetSpeed, nullptr },
    { "SetPan", gmSoundInstanceSetPan, nullptr },
    { "Stop", gmSoundInstanceStop, nullptr },
    { "GetVolume", gmSoundInstanceGetVolume, nullptr },
    { "GetCurrentPlayPosSeconds", gmSoundInstanceGetCurrentPlayPosSeconds, nullptr },
    { "Pause", gmSoundInstancePause, nullptr },
    { "SweepVolume", gmSoundInstanceSweepVolume, nullptr },
    { "SetGroup", gmSoundInstanceSetGroup, nullptr },
    { "GetGroup", gmSoundInstanceGetGroup, nullptr },
    { "SetPos", gmSoundInstanceSetPos, nullptr },
    { "GetPos", gmSoundInstanceGetPos, nullptr },
};

template <>
int StrongWrapper<Sound_Instance>::s_num_functions =
    int( std::size( StrongWrapper<Sound_Instance>::s_type_functions ) );

// Z.NewSound_Instance(): null; instances come from PlaySound and its kin.
template <> int StrongWrapper<Sound_Instance>::gmfNew( gmThread* )
{
    return GM_OK;
}

void gm_simpleaudio_init( gmMachine& machine )
{
    StrongWrapper<Sound>::Init( &machine );
    StrongWrapper<Sound_Instance>::Init( &machine );
    // The false makes the library join a table Z that already exists instead of replacing it, so
    // functions registered there earlier stay available.
    machine.RegisterLibrary( s_functions, int( std::size( s_functions ) ), "Z", false );
}
