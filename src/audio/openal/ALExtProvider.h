#pragma once
// The OpenAL effects extension (EFX): creates the context with auxiliary sends when the device
// offers the extension, loads its entry points and makes every EFX call. Without the extension
// every operation returns false or does nothing, and voices play dry. Each call runs under the
// OpenAL lock with its error cleared before and checked after.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

namespace kel
{

class ReverbDesc_c;

class ALExtProvider
{
public:
    // Creates the context on the device (with 4 auxiliary sends when EFX is present), makes it
    // current and loads the EFX entry points. False when the context could not be created
    // (context is then null) or EFX is not fully supported.
    bool Create( ALCdevice* device, ALCcontext*& context );

    bool IsEfxSupported() const { return m_efxSupported; }
    int GetMaxAuxiliarySends() const { return m_maxAuxiliarySends; }

    // A new auxiliary effect slot that sends automatically; false without EFX or on error.
    bool CreateAuxEffectSlot( ALuint& slot );
    // A new effect of the type; on an error setting the type it is deleted again and left 0.
    bool CreateEffect( ALuint& effect, ALint type );
    void SetEffectGain( ALuint slot, float gain );
    // Writes the description's eleven reverb parameters into the effect.
    bool SetReverbProperties( const ReverbDesc_c& desc, ALuint effect );
    // Attaches the effect to the slot and connects the source's send 0 to it, unfiltered.
    void SetReverb( ALuint effect, ALuint slot, ALuint source );
    // Disconnects the source's send 0.
    void ClearEffect( ALuint source );

    // The EFX entry points, valid while EFX is supported.
    LPALGENEFFECTS alGenEffects = nullptr;
    LPALDELETEEFFECTS alDeleteEffects = nullptr;
    LPALISEFFECT alIsEffect = nullptr;
    LPALEFFECTI alEffecti = nullptr;
    LPALEFFECTIV alEffectiv = nullptr;
    LPALEFFECTF alEffectf = nullptr;
    LPALEFFECTFV alEffectfv = nullptr;
    LPALGETEFFECTI alGetEffecti = nullptr;
    LPALGETEFFECTIV alGetEffectiv = nullptr;
    LPALGETEFFECTF alGetEffectf = nullptr;
    LPALGETEFFECTFV alGetEffectfv = nullptr;
    LPALGENFILTERS alGenFilters = nullptr;
    LPALDELETEFILTERS alDeleteFilters = nullptr;
    LPALISFILTER alIsFilter = nullptr;
    LPALFILTERI alFilteri = nullptr;
    LPALFILTERIV alFilteriv = nullptr;
    LPALFILTERF alFilterf = nullptr;
    LPALFILTERFV alFilterfv = nullptr;
    LPALGETFILTERI alGetFilteri = nullptr;
    LPALGETFILTERIV alGetFilteriv = nullptr;
    LPALGETFILTERF alGetFilterf = nullptr;
    LPALGETFILTERFV alGetFilterfv = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS alGenAuxiliaryEffectSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS alDeleteAuxiliaryEffectSlots = nullptr;
    LPALISAUXILIARYEFFECTSLOT alIsAuxiliaryEffectSlot = nullptr;
    LPALAUXILIARYEFFECTSLOTI alAuxiliaryEffectSloti = nullptr;
    LPALAUXILIARYEFFECTSLOTIV alAuxiliaryEffectSlotiv = nullptr;
    LPALAUXILIARYEFFECTSLOTF alAuxiliaryEffectSlotf = nullptr;
    LPALAUXILIARYEFFECTSLOTFV alAuxiliaryEffectSlotfv = nullptr;
    LPALGETAUXILIARYEFFECTSLOTI alGetAuxiliaryEffectSloti = nullptr;
    LPALGETAUXILIARYEFFECTSLOTIV alGetAuxiliaryEffectSlotiv = nullptr;
    LPALGETAUXILIARYEFFECTSLOTF alGetAuxiliaryEffectSlotf = nullptr;
    LPALGETAUXILIARYEFFECTSLOTFV alGetAuxiliaryEffectSlotfv = nullptr;

private:
    // Loads the 33 entry points; true when every one was found.
    bool LoadEntryPoints();

    int m_maxAuxiliarySends = 0; // read from the device
    bool m_efxSupported = false;
};

} // namespace kel
