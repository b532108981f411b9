/*
 * Writes a particle as a short fixed record and rebuilds it from its material's defaults. Both
 * methods must handle the same fields in the same order, as the stream carries no field names.
 */
#include "liquid/LiquidGrid.h"
#include "liquid/TrivialFluidDatabase.h"
#include "liquid/TrivialFluidParticle.h"
#include "script/support/BinaryStreamer.h"

#include <algorithm>
#include <cmath>

namespace fluidtest
{

namespace
{

// Material 5 saved warm comes back at this temperature.
constexpr float kLoadedWarmTemperature = 100.0f;
constexpr float kMaxLoadedRadiusBias = LiquidGrid::CELL_SIZE;

bool IsBodyMaterial( int32_t type )
{
    return type >= TFP_EMITTER && type <= TFP_BODY_16;
}

} // namespace

void TrivialFluidParticle::save( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream ) const
{
    // Material 5 at 60 degrees is written as code 100 and comes back at 100 degrees; at exactly 50
    // it is written as plain 5.
    const bool warm = type == TFP_TYPE_5 && temperature > SAVE_WARM_TEMPERATURE;
    stream->pushInt( warm ? SAVE_CODE_WARM_TYPE_5 : type );
    stream->pushV2( pos );
    stream->pushChar( ( flags & FLAG_FIXED ) != 0 ? 1 : 0 );
    stream->pushFloat( radiusBias );
    stream->pushFloat( temperature );
}

bool TrivialFluidParticle::load( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream )
{
    const int32_t code = stream->popInt();
    const math::v2 position = stream->popV2();
    const bool fixed = stream->popChar() != 0;
    const float bias = stream->popFloat();
    stream->popFloat(); // the saved temperature is not restored
    const bool warm = code == SAVE_CODE_WARM_TYPE_5;
    const int32_t material = warm ? int32_t( TFP_TYPE_5 ) : code;
    // Checked only after all the reads, so a bad record leaves the stream at the next one, and
    // before the assignment and the table lookup that need a valid material.
    if ( stream->failed() || material < 0 || material >= TFP_TYPE_COUNT || !std::isfinite( position.x ) ||
         !std::isfinite( position.y ) || !std::isfinite( bias ) )
        return false;

    *this = TrivialFluidParticle( TrivialFluidParticleType( material ), position );
    if ( fixed )
    {
        flags |= FLAG_FIXED;
        prevPos = pos;
    }
    radiusBias = std::clamp( bias, -kMaxLoadedRadiusBias, kMaxLoadedRadiusBias );
    temperature = warm ? kLoadedWarmTemperature : g_tfp_database[material].initialTemperature();
    nextTemperature = temperature;
    // The rebuilt particle has no owner, and these materials are flagged to go at the next
    // compaction.
    if ( IsBodyMaterial( material ) )
        flags |= FLAG_REMOVE;
    return true;
}

} // namespace fluidtest
