/*
 * Reads, writes, formats and lists what script tables and arrays hold. The container functions
 * test for a table first and then for a user array, and other objects fall through to a neutral
 * result. The keys listMembers returns can be handed back to getDisplayValue and setScopedValue
 * with the same object. setupDefaultText and parseEditText are the two halves of an edit, value to
 * text and text to a value of the old type. No state is kept between calls.
 */
#include "devtools/GmBrowserValues.h"

#include "script/gmMachine.h"
#include "script/gmTableObject.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmUserArray.h"
#include "script/libs/gmVector4.h"

#include <cstdio>
#include <cstring>

namespace gm_debug
{

namespace
{
constexpr int kKeyTextSize = 1024;

// Null for a value of another type, so the call also serves as the test for an array.
gmUserArray* AsArray( const gmVariable& value )
{
    return static_cast<gmUserArray*>( value.GetUserSafe( GM_ARRAY ) );
}

const gmVector4* AsVector4( const gmVariable& value )
{
    return static_cast<const gmVector4*>( value.GetUserSafe( GM_VECTOR4 ) );
}

// Functions and all other values are switched separately; with both flags off nothing is listed.
bool IsListed( const gmVariable& value, bool showValues, bool showFunctions )
{
    return value.m_type == GM_FUNCTION ? showFunctions : showValues;
}

// "key : table", "key : array", or the key and the value's debug string in brackets.
std::string Label( gmMachine* machine, const std::string& keyText, const gmVariable& value )
{
    if ( value.m_type == GM_TABLE )
        return keyText + " : table";
    if ( AsArray( value ) != nullptr )
        return keyText + " : array";
    return keyText + " [" + value.GetDebugString( machine ) + "]";
}

void Add( std::vector<ListedMember>& listed, gmMachine* machine, const gmVariable& key, const gmVariable& value,
          const char* keyText, int slot, const char* filter, bool showValues, bool showFunctions )
{
    // The filter is a case-sensitive search in the key text, not in the label. The label is built
    // after both tests, so a rejected member costs no debug string.
    if ( ( filter[0] != '\0' && std::strstr( keyText, filter ) == nullptr ) ||
         !IsListed( value, showValues, showFunctions ) )
        return;
    listed.push_back( { key, value, keyText, Label( machine, keyText, value ), slot } );
}
} // namespace

int arrayIndex( const gmVariable& key, int count )
{
    if ( key.IsInt() )
        return key.GetInt() >= 0 && key.GetInt() < count ? key.GetInt() : -1;
    if ( key.IsFloat() || key.m_type == GM_VEC3 )
    {
        // Tested as a float first: NaN and huge values never reach the conversion.
        const float first = key.IsFloat() ? key.GetFloat() : key.m_value.m_vec3[0];
        // The lower bound is above -1, not 0, because the conversion truncates toward zero: -0.5
        // names element 0, while -1.0 is outside. With a count of 3, 2.9 gives 2 and 3.0 gives -1.
        return first > -1.0f && first < float( count ) ? int( first ) : -1;
    }
    return count > 0 ? 0 : -1;
}

gmVariable getDisplayValue( const gmVariable& object, const gmVariable& key )
{
    if ( const gmTableObject* table = object.GetTableObjectSafe() )
        return table->Get( key );
    // A key outside the array reaches Get as -1, and Get's own range check answers it with null.
    if ( const gmUserArray* array = AsArray( object ) )
        return array->Get( arrayIndex( key, array->m_count ) );
    return gmVariable( 0 );
}

void setScopedValue( gmMachine* machine, const gmVariable& object, const gmVariable& key, const gmVariable& value )
{
    if ( gmTableObject* table = object.GetTableObjectSafe() )
        table->Set( machine, key, value );
    else if ( gmUserArray* array = AsArray( object ) )
        array->Set( machine, arrayIndex( key, array->m_count ), value );
}

void setupDefaultText( const gmVariable& value, char* text, int size )
{
    // A negative size would become a huge count in the conversion below and remove the bound that
    // snprintf relies on.
    if ( size <= 0 )
        return;
    const std::size_t bytes = std::size_t( size );
    if ( value.IsInt() )
        std::snprintf( text, bytes, "%d", value.GetInt() );
    else if ( value.IsFloat() )
        std::snprintf( text, bytes, "%f", double( value.GetFloat() ) );
    else if ( value.m_type == GM_VEC3 )
        std::snprintf( text, bytes, "%f,%f,%f", double( value.m_value.m_vec3[0] ), double( value.m_value.m_vec3[1] ),
                       double( value.m_value.m_vec3[2] ) );
    else if ( value.m_type == GM_STRING )
        std::snprintf( text, bytes, "%s", value.GetCString() );
    else if ( const gmVector4* v = AsVector4( value ) )
        std::snprintf( text, bytes, "%f,%f,%f,%f", double( v->x ), double( v->y ), double( v->z ), double( v->w ) );
}

// These are the types parseEditText converts and setupDefaultText formats; a new editable type has
// to be added in all three.
bool isEditable( const gmVariable& value )
{
    return value.IsNumber() || value.m_type == GM_VEC3 || value.m_type == GM_STRING || AsVector4( value ) != nullptr;
}

bool parseEditText( gmMachine* machine, const gmVariable& current, const char* text, gmVariable& parsed )
{
    // The type comes from the current value, not from the text, so editing an int with "2.5"
    // stores the int 2.
    if ( current.IsInt() )
    {
        int value = 0;
        std::sscanf( text, "%d", &value );
        parsed = gmVariable( value );
    }
    else if ( current.IsFloat() )
    {
        float value = 0.0f;
        std::sscanf( text, "%f", &value );
        parsed = gmVariable( value );
    }
    else if ( current.m_type == GM_STRING )
        parsed = gmVariable( machine->AllocStringObject( text ) );
    else if ( current.m_type == GM_VEC3 )
    {
        // sscanf stops at the first part it cannot read and leaves the rest untouched, which is
        // why the parts start at zero: "1,2" gives 1, 2, 0, but "x,2,3" gives 0, 0, 0.
        float v[3] = {};
        std::sscanf( text, "%f,%f,%f", &v[0], &v[1], &v[2] );
        parsed = gmVariable( v[0], v[1], v[2] );
    }
    else if ( AsVector4( current ) != nullptr )
    {
        float v[4] = {};
        std::sscanf( text, "%f,%f,%f,%f", &v[0], &v[1], &v[2], &v[3] );
        parsed.SetUser( gmVector4Alloc( machine, v[0], v[1], v[2], v[3] ) );
    }
    else
        return false;
    return true;
}

std::vector<ListedMember> listMembers( gmMachine* machine, const gmVariable& object, const char* filter,
                                       bool showValues, bool showFunctions )
{
    std::vector<ListedMember> listed;
    char keyText[kKeyTextSize];
    if ( const gmTableObject* table = object.GetTableObjectSafe() )
    {
        // The start value for a table walk. GetNext moves position on to the node it returns, so
        // position can then serve as that member's slot.
        int position = -2;
        while ( const gmTableNode* node = table->GetNext( position ) )
        {
            const gmVariable key = gmTableKeyToVariable( node->m_key );
            // The buffer is reused for each key; Add copies the text into the member it stores.
            key.AsString( machine, keyText, kKeyTextSize );
            Add( listed, machine, key, node->m_value, keyText, position, filter, showValues, showFunctions );
        }
    }
    else if ( const gmUserArray* array = AsArray( object ) )
    {
        // Elements holding null count as values and are listed too. The filter works on the
        // decimal index, so "1" keeps 1, 10 and 21.
        for ( int index = 0; index < array->m_count; ++index )
        {
            std::snprintf( keyText, sizeof( keyText ), "%d", index );
            Add( listed, machine, gmVariable( index ), array->m_items[index], keyText, index, filter, showValues,
                 showFunctions );
        }
    }
    return listed;
}

// The same two kinds that listMembers walks; a further kind would need a branch there as well.
bool isContainer( const gmVariable& value )
{
    return value.m_type == GM_TABLE || AsArray( value ) != nullptr;
}

} // namespace gm_debug
