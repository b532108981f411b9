/*
 * Finds a name by linear search, first among the game actions by name or alias, then among the
 * axes. Action and axis indices overlap and an unknown name also gives 0, so the caller must know
 * which kind it asked for.
 */
#include "input/ControllerNames.h"

#include "input/actions/GameActions.h"

#include <cstring>
#include <iterator>

namespace
{

constexpr std::size_t kSignificant = 15;

const char* const s_axisNames[] = { "LEFT_UD", "LEFT_LR", "RIGHT_UD", "RIGHT_LR" };

bool Matches( const char* name, const char* stored )
{
    // Entries may have no alias, hence the null test.
    return stored != nullptr && std::strncmp( name, stored, kSignificant ) == 0;
}

} // namespace

int index_from_string( const char* name )
{
    for ( int action = 0; action < framework::kActionCount; ++action )
        if ( Matches( name, framework::g_gameActionNames[action].name ) ||
             Matches( name, framework::g_gameActionNames[action].alias ) )
            return action;
    for ( int axis = 0; axis < int( std::size( s_axisNames ) ); ++axis )
        if ( Matches( name, s_axisNames[axis] ) )
            return axis;
    return 0;
}
