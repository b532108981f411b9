#pragma once
// One device's list of input-to-action mappings, newest first. An input is a device code:
// an engine key code on the keyboard, a mouse button 0..4, a gamepad button id 0..179.
// Fixed mappings survive every clear and so every remap.

#include "core/common/Types.h"
#include "core/container/FixedArray.h"
#include "core/container/Vector.h"
#include "input/Key.h"

namespace kel
{

class InputToActionMap_c
{
public:
    struct ButtonMappingType
    {
        s32 action = -1; // -1 marks an unused saved slot
        s32 input = -1;
        bool fixed = false;
    };

    static constexpr u32 kDefaultId = 0xa9a4a3fe;
    static constexpr s32 kSavedSlots = 64;
    typedef FixedArray_c<ButtonMappingType, kSavedSlots> SavedMappings_t;

    // Input codes of each device: 0 up to the count.
    static constexpr s32 kKeyboardInputCount = kKeyCount;
    static constexpr s32 kMouseInputCount = 5;
    static constexpr s32 kGamepadInputCount = 180;

    InputToActionMap_c() = default;
    explicit InputToActionMap_c( u32 id ) : m_id( id ) {}
    InputToActionMap_c( const InputToActionMap_c& ) = default;
    InputToActionMap_c& operator=( const InputToActionMap_c& ) = default;
    virtual ~InputToActionMap_c() = default;

    // Puts the mapping at the front unless an identical one exists.
    void Map( s32 action, s32 input, bool fixed );
    // Removes the action's non-fixed mappings after the first keep of them.
    void ClearAction( s32 action, s32 keep );
    // Removes the input's non-fixed mappings.
    void ClearInput( s32 input );
    // Appends, in list order, the actions of the input and the inputs of the action.
    void GetActionsForInput( s32 input, Vector_c<s32>& out ) const;
    void GetInputsForAction( s32 action, Vector_c<s32>& out ) const;
    // The target loses its non-fixed mappings and gets the source's inputs, not fixed.
    void AliasAction( s32 source, s32 target );

    // The first 64 mappings into slots 0 onward; the other slots unused.
    void Serialize( SavedMappings_t& out ) const;
    // Replaces the list by Map of every used slot in slot order, so the list comes out
    // reversed. Slots whose input lies outside 0..inputCount-1 are dropped.
    void DeSerialize( const SavedMappings_t& in, s32 inputCount );
    // Every slot unused and not fixed.
    static bool IsEmpty( const SavedMappings_t& saved );

    u32 GetId() const { return m_id; }
    const Vector_c<ButtonMappingType>& GetEntries() const { return m_entries; }

private:
    u32 m_id = kDefaultId; // which default the map was built as
    Vector_c<ButtonMappingType> m_entries;
};

} // namespace kel
