/*
 * Turns a particle's contact bits into collision records taken from the global pool. One path
 * tests material bits directly; the other looks up a wall code at the particle's position and
 * sorts it by range. Both end in Append, which does nothing more when the pool is empty.
 */
#include "liquid/LiquidContactRecords.h"

#include "liquid/LiquidCollisionPool.h"
#include "liquid/TrivialFluidManager.h"

namespace fluidtest
{

namespace
{

constexpr uint32_t Bit( int material )
{
    // Unsigned so that bit 31 is a valid shift; material must lie in 0..31.
    return 1u << material;
}
constexpr uint32_t ICE_BITS = Bit( TFP_ICE );
// Two materials share this mask, so touching both still gives one record.
constexpr uint32_t LAVA_BITS = Bit( TFP_LAVA ) | Bit( TFP_SOFT_WALL );
constexpr uint32_t WALL_BIT = 1u << 31;

void Append( CollisionList& list, int32_t code, int32_t userData )
{
    if ( CollisionInfo* record = s_globals.take( list ) )
    {
        record->type = CollisionInfo::CONTACT_STATE + code;
        record->userData = userData;
    }
}

void AppendIf( CollisionList& list, bool touched, int32_t code )
{
    if ( touched )
        Append( list, code, 0 );
}

} // namespace

void AppendMaterialContactRecords( CollisionList& list, uint32_t contactTypes, ContactRecordOrder order )
{
    const bool ice = ( contactTypes & ICE_BITS ) != 0;
    const bool lava = ( contactTypes & LAVA_BITS ) != 0;
    if ( order == ContactRecordOrder::IceFirst )
    {
        AppendIf( list, ice, CONTACT_CODE_ICE );
        AppendIf( list, lava, CONTACT_CODE_LAVA );
    }
    else
    {
        AppendIf( list, lava, CONTACT_CODE_LAVA );
        AppendIf( list, ice, CONTACT_CODE_ICE );
    }
    AppendIf( list, ( contactTypes & Bit( TFP_TYPE_6 ) ) != 0, CONTACT_CODE_WALL );
    AppendIf( list, ( contactTypes & Bit( TFP_TYPE_19 ) ) != 0, CONTACT_CODE_19 );
}

bool WallContactRecord( uint32_t contactTypes, int32_t wallCode, int32_t& code, int32_t& userData )
{
    userData = 0;
    // Tested from the top range down, so each test needs only a lower bound: 245 becomes lava with
    // userData 0, while 100 becomes a wall that keeps 100 as userData.
    if ( wallCode >= 248 )
        code = CONTACT_CODE_WALL;
    else if ( wallCode >= 240 )
        code = CONTACT_CODE_LAVA;
    else if ( wallCode >= 232 )
        code = CONTACT_CODE_ICE;
    else if ( wallCode >= 1 )
    {
        code = CONTACT_CODE_WALL;
        userData = wallCode;
    }
    else
        return false;
    // Code 245 with bit 3 or 7 set ends here. The outputs are already written by then, so callers
    // must go by the result.
    if ( code == CONTACT_CODE_LAVA && ( contactTypes & LAVA_BITS ) )
        return false;
    return !( code == CONTACT_CODE_ICE && ( contactTypes & ICE_BITS ) );
}

void AppendWallContactRecord( CollisionList& list, uint32_t contactTypes, const TrivialFluidManager& manager,
                              math::v2 position )
{
    if ( !( contactTypes & WALL_BIT ) )
        return;
    int32_t code = 0;
    int32_t userData = 0;
    if ( WallContactRecord( contactTypes, manager.pickUserData( position ), code, userData ) )
        Append( list, code, userData );
}

} // namespace fluidtest
