/*
 * Reduces EFX support to one flag and builds reverb on top of it. Create has to run first: it
 * makes the context current, and LoadEntryPoints then looks the functions up. The flag is set only
 * when the extension and all its functions are found, so the other operations test it once and
 * call through the pointers without null checks. For a reverb, a slot and an effect are made, the
 * effect's properties are written, and SetReverb then joins effect, slot and source.
 */
#include "audio/openal/ALExtProvider.h"

#include "audio/Reverb.h"
#include "audio/openal/ALLock.h"

namespace kel
{

namespace
{

// Millibels onto the EFX gains: level + 10000 scaled by the gain's range over its span.
constexpr float kGainScale = 0.0001f;
// A level of -10000 gives 0 and 1000 gives 11000 x 0.00028727 = 3.16, the largest EFX reflections
// gain.
constexpr float kReflectionsGainScale = 0.00028727273f; // 3.16 / 11000
// A level of -10000 gives 0 and 2000 gives 12000 x 0.00083333 = 10, the largest EFX late reverb
// gain.
constexpr float kLateReverbGainScale = 0.00083333335f;  // 10 / 12000
constexpr float kPercent = 0.01f;

// The pointer type is deduced from the member passed in, so the cast matches it; an unknown name
// stores null and gives false.
template <typename Function_t> bool Load( Function_t& function, const char* name )
{
    function = reinterpret_cast<Function_t>( alGetProcAddress( name ) );
    return function != nullptr;
}

} // namespace

bool ALExtProvider::Create( ALCdevice* device, ALCcontext*& context )
{
    ALScopedLock_c lock;
    const bool present = alcIsExtensionPresent( device, "ALC_EXT_EFX" ) == ALC_TRUE;
    // Pairs of attribute and value, ended by 0. The 4 is a request that the device may not grant,
    // so the real number is read back below.
    const ALCint sendAttributes[] = { ALC_MAX_AUXILIARY_SENDS, 4, 0 };
    context = alcCreateContext( device, present ? sendAttributes : nullptr );
    if ( context == nullptr )
        return false;
    alcMakeContextCurrent( context );
    ALCint sends = 0;
    alcGetIntegerv( device, ALC_MAX_AUXILIARY_SENDS, 1, &sends );
    m_maxAuxiliarySends = sends;
    // Without the extension the lookup is skipped and the pointers stay null.
    m_efxSupported = present && LoadEntryPoints();
    return m_efxSupported;
}

bool ALExtProvider::LoadEntryPoints()
{
    // The &= does not short-circuit: after a miss the remaining names are still looked up, but the
    // result stays false.
    bool all = true;
    all &= Load( alGenEffects, "alGenEffects" );
    all &= Load( alDeleteEffects, "alDeleteEffects" );
    all &= Load( alIsEffect, "alIsEffect" );
    all &= Load( alEffecti, "alEffecti" );
    all &= Load( alEffectiv, "alEffectiv" );
    all &= Load( alEffectf, "alEffectf" );
    all &= Load( alEffectfv, "alEffectfv" );
    all &= Load( alGetEffecti, "alGetEffecti" );
    all &= Load( alGetEffectiv, "alGetEffectiv" );
    all &= Load( alGetEffectf, "alGetEffectf" );
    all &= Load( alGetEffectfv, "alGetEffectfv" );
    all &= Load( alGenFilters, "alGenFilters" );
    all &= Load( alDeleteFilters, "alDeleteFilters" );
    all &= Load( alIsFilter, "alIsFilter" );
    all &= Load( alFilteri, "alFilteri" );
    all &= Load( alFilteriv, "alFilteriv" );
    all &= Load( alFilterf, "alFilterf" );
    all &= Load( alFilterfv, "alFilterfv" );
    all &= Load( alGetFilteri, "alGetFilteri" );
    all &= Load( alGetFilteriv, "alGetFilteriv" );
    all &= Load( alGetFilterf, "alGetFilterf" );
    all &= Load( alGetFilterfv, "alGetFilterfv" );
    all &= Load( alGenAuxiliaryEffectSlots, "alGenAuxiliaryEffectSlots" );
    all &= Load( alDeleteAuxiliaryEffectSlots, "alDeleteAuxiliaryEffectSlots" );
    all &= Load( alIsAuxiliaryEffectSlot, "alIsAuxiliaryEffectSlot" );
    all &= Load( alAuxiliaryEffectSloti, "alAuxiliaryEffectSloti" );
    all &= Load( alAuxiliaryEffectSlotiv, "alAuxiliaryEffectSlotiv" );
    all &= Load( alAuxiliaryEffectSlotf, "alAuxiliaryEffectSlotf" );
    all &= Load( alAuxiliaryEffectSlotfv, "alAuxiliaryEffectSlotfv" );
    all &= Load( alGetAuxiliaryEffectSloti, "alGetAuxiliaryEffectSloti" );
    all &= Load( alGetAuxiliaryEffectSlotiv, "alGetAuxiliaryEffectSlotiv" );
    all &= Load( alGetAuxiliaryEffectSlotf, "alGetAuxiliaryEffectSlotf" );
    all &= Load( alGetAuxiliaryEffectSlotfv, "alGetAuxiliaryEffectSlotfv" );
    return all;
}

bool ALExtProvider::CreateAuxEffectSlot( ALuint& slot )
{
    if ( !m_efxSupported )
        return false;
    ALScopedLock_c lock;
    ALClearError();
    alGenAuxiliaryEffectSlots( 1, &slot );
    if ( !ALSucceeded() )
    {
        // Owners test for 0 to know whether there is a slot to delete.
        slot = 0;
        return false;
    }
    // An error here returns false although the slot exists; its name stays in slot, so the owner
    // must still delete it.
    alAuxiliaryEffectSloti( slot, AL_EFFECTSLOT_AUXILIARY_SEND_AUTO, AL_TRUE );
    return ALSucceeded();
}

bool ALExtProvider::CreateEffect( ALuint& effect, ALint type )
{
    if ( !m_efxSupported )
        return false;
    ALScopedLock_c lock;
    ALClearError();
    alGenEffects( 1, &effect );
    if ( !ALSucceeded() )
    {
        effect = 0;
        return false;
    }
    // A new effect has no type, and the reverb parameters are accepted only once it is set.
    alEffecti( effect, AL_EFFECT_TYPE, type );
    if ( !ALSucceeded() )
    {
        alDeleteEffects( 1, &effect );
        effect = 0;
        return false;
    }
    return true;
}

void ALExtProvider::SetEffectGain( ALuint slot, float gain )
{
    if ( !m_efxSupported )
        return;
    ALScopedLock_c lock;
    ALClearError();
    alAuxiliaryEffectSlotf( slot, AL_EFFECTSLOT_GAIN, gain );
}

bool ALExtProvider::SetReverbProperties( const ReverbDesc_c& desc, ALuint effect )
{
    if ( !m_efxSupported )
        return false;
    ALScopedLock_c lock;
    ALClearError();
    // Percentages become fractions: a density of 50 is written as 0.5.
    alEffectf( effect, AL_REVERB_DENSITY, desc.density * kPercent );
    alEffectf( effect, AL_REVERB_DIFFUSION, desc.diffusion * kPercent );
    // Levels follow a straight line from -10000 at 0 to 0 at 1, so -1000 gives 9000 x 0.0001 =
    // 0.9.
    alEffectf( effect, AL_REVERB_GAIN, ( desc.room + 10000.0f ) * kGainScale );
    alEffectf( effect, AL_REVERB_GAINHF, ( desc.roomHighFrequency + 10000.0f ) * kGainScale );
    alEffectf( effect, AL_REVERB_DECAY_TIME, desc.decayTime );
    alEffectf( effect, AL_REVERB_DECAY_HFRATIO, desc.decayHighFrequencyRatio );
    alEffectf( effect, AL_REVERB_REFLECTIONS_GAIN, ( desc.reflections + 10000.0f ) * kReflectionsGainScale );
    alEffectf( effect, AL_REVERB_REFLECTIONS_DELAY, desc.reflectionsDelay );
    alEffectf( effect, AL_REVERB_LATE_REVERB_GAIN, ( desc.reverb + 10000.0f ) * kLateReverbGainScale );
    alEffectf( effect, AL_REVERB_LATE_REVERB_DELAY, desc.reverbDelay );
    alEffectf( effect, AL_REVERB_ROOM_ROLLOFF_FACTOR, desc.roomRollOffFactor );
    // OpenAL keeps the first error until it is read, so one check covers all the calls above.
    return ALSucceeded();
}

void ALExtProvider::SetReverb( ALuint effect, ALuint slot, ALuint source )
{
    if ( !m_efxSupported )
        return;
    ALScopedLock_c lock;
    ALClearError();
    // The slot takes a copy of the effect's parameters when it is attached, so they must be
    // written before this call.
    alAuxiliaryEffectSloti( slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>( effect ) );
    if ( !ALSucceeded() )
        return;
    alSource3i( source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>( slot ), 0, AL_FILTER_NULL );
}

void ALExtProvider::ClearEffect( ALuint source )
{
    if ( !m_efxSupported )
        return;
    ALScopedLock_c lock;
    ALClearError();
    // Only this source's send changes; the slot keeps its effect for other sources.
    alSource3i( source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL );
}

} // namespace kel
