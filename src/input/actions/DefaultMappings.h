#pragma once
// The default maps of the game's actions, each built by its constructor. The ids tell the
// player controllers which default a map was built as.

#include "input/actions/InputToActionMap.h"

namespace framework
{

// The gamepad menu directions take the ship-movement inputs, at build and after every remap.
void AliasMenuDirections( kel::InputToActionMap_c& map );

class DefaultKeyboardMapping_c : public kel::InputToActionMap_c
{
public:
    static constexpr kel::u32 kId = 0xfe7983cb;
    DefaultKeyboardMapping_c();
};

class DefaultMouseMapping_c : public kel::InputToActionMap_c
{
public:
    static constexpr kel::u32 kId = 0x59dda3d1;
    DefaultMouseMapping_c();
};

// For pads that are not configurable.
class DefaultFixedGamepadMapping_c : public kel::InputToActionMap_c
{
public:
    static constexpr kel::u32 kId = 0x1d35e66e;
    DefaultFixedGamepadMapping_c() : DefaultFixedGamepadMapping_c( kId ) {}

protected:
    explicit DefaultFixedGamepadMapping_c( kel::u32 id );

private:
    void Init();
};

// For configurable pads that report no mapping: empty.
class DefaultConfigurableGamepadMapping_c : public kel::InputToActionMap_c
{
public:
    static constexpr kel::u32 kId = 0xe3f03d89;
    DefaultConfigurableGamepadMapping_c() : kel::InputToActionMap_c( kId ) {}
};

// For configurable pads that report a mapping: the fixed pad's contents.
class DefaultMappedConfigurableGamepadMapping_c : public DefaultFixedGamepadMapping_c
{
public:
    static constexpr kel::u32 kId = DefaultConfigurableGamepadMapping_c::kId;
    DefaultMappedConfigurableGamepadMapping_c() : DefaultFixedGamepadMapping_c( kId ) {}
};

} // namespace framework
