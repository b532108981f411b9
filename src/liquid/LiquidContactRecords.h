#pragma once
// Contact-state records: what a body particle touched in the last pair pass (its contactTypes:
// bit t for material t, bit 31 for a wall) turned into collision records of type
// CollisionInfo::CONTACT_STATE + code. Records the pool cannot give are left out.

#include "liquid/LiquidCollisionInfo.h"

#include <cstdint>

namespace fluidtest
{

class TrivialFluidManager;

// Codes of contact-state records.
constexpr int32_t CONTACT_CODE_ICE = 4;  // material 4, or a wall code 232..239
constexpr int32_t CONTACT_CODE_WALL = 6; // material 6, or a wall code 1..231 or 248..255
constexpr int32_t CONTACT_CODE_LAVA = 7; // materials 3 and 7, or a wall code 240..247
constexpr int32_t CONTACT_CODE_19 = 19;  // material 19

// Which of the two material codes 4 and 7 comes first; codes 6 and 19 follow in that order.
enum class ContactRecordOrder
{
    IceFirst, // rigid bodies
    LavaFirst // bullets
};

// Appends the records of the material bits of contactTypes (userData 0).
void AppendMaterialContactRecords( CollisionList& list, uint32_t contactTypes, ContactRecordOrder order );

// The record a wall code w (0..255) gives a particle with contactTypes: false when none (w = 0,
// or the wall repeats a material contact already recorded).
bool WallContactRecord( uint32_t contactTypes, int32_t wallCode, int32_t& code, int32_t& userData );

// With bit 31 of contactTypes set, appends the record of the manager's wall code at position.
void AppendWallContactRecord( CollisionList& list, uint32_t contactTypes, const TrivialFluidManager& manager,
                              math::v2 position );

} // namespace fluidtest
