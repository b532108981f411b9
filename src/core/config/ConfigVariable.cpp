/*
 * Keeps one value whose 32 bits are read as bool, signed, unsigned or float by the current type,
 * with text held separately. Setters go through ChangeType first, which keeps step and range
 * consistent with the type, and then store the bits. Stepping, display text, numeric getters and
 * the change callback branch on that type. Neither a setter nor a step calls the callback; it runs
 * only from OnChangeEvent.
 */
#include "core/config/ConfigVariable.h"

#include "core/config/Callback.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kel
{

namespace
{

u32 FloatBits( float value )
{
    return std::bit_cast<u32>( value );
}

float BitsFloat( u32 bits )
{
    return std::bit_cast<float>( bits );
}

// Truncates towards zero, saturating at the bounds; not-a-number gives 0.
template <typename Integer_t> Integer_t TruncateSaturating( float value )
{
    if ( std::isnan( value ) )
        return 0;
    // A double holds the 32-bit bounds exactly, where a float would round 2147483647 up to
    // 2147483648. Values out of range are caught before the cast, which is undefined for them: 3e9
    // as s32 gives 2147483647.
    const double truncated = std::trunc( double( value ) );
    if ( truncated <= double( std::numeric_limits<Integer_t>::min() ) )
        return std::numeric_limits<Integer_t>::min();
    if ( truncated >= double( std::numeric_limits<Integer_t>::max() ) )
        return std::numeric_limits<Integer_t>::max();
    return Integer_t( truncated );
}

} // namespace

ConfigVariable_c::ConfigVariable_c( ConfigVariableNamespace_c* owner, const char* name )
    : m_namespace( owner ), m_name( name )
{
}

ConfigVariable_c::~ConfigVariable_c()
{
    delete m_callback;
}

void ConfigVariable_c::ChangeType( Type_e type )
{
    if ( type == m_type )
        return;
    // m_type still holds the old type here, which tells how to read the step: 1 becomes 1.0 on
    // entering float, and 0.5 becomes 0 on leaving it.
    if ( type == kFloat )
        m_step = FloatBits( float( s32( m_step ) ) );
    else if ( m_type == kFloat )
        m_step = u32( TruncateSaturating<s32>( BitsFloat( m_step ) ) );
    m_hasRange = false;
    m_type = type;
}

void ConfigVariable_c::SetString( const char* value )
{
    ChangeType( kString );
    m_stringValue = value;
}

void ConfigVariable_c::SetBool( bool value )
{
    ChangeType( kBool );
    m_value = value ? 1 : 0;
}

void ConfigVariable_c::SetInt( s32 value )
{
    ChangeType( kInt );
    m_value = u32( value );
}

void ConfigVariable_c::SetUInt( u32 value )
{
    ChangeType( kUInt );
    m_value = value;
}

void ConfigVariable_c::SetFloat( float value )
{
    ChangeType( kFloat );
    m_value = FloatBits( value );
}

void ConfigVariable_c::SetRange( s32 minimum, s32 maximum )
{
    // Comes first because a change of type clears m_hasRange. The current value is not clamped
    // here; only a step applies the range.
    ChangeType( kInt );
    m_minimum = u32( minimum );
    m_maximum = u32( maximum );
    m_hasRange = true;
}

void ConfigVariable_c::SetRange( u32 minimum, u32 maximum )
{
    ChangeType( kUInt );
    m_minimum = minimum;
    m_maximum = maximum;
    m_hasRange = true;
}

void ConfigVariable_c::SetRange( float minimum, float maximum )
{
    ChangeType( kFloat );
    m_minimum = FloatBits( minimum );
    m_maximum = FloatBits( maximum );
    m_hasRange = true;
}

void ConfigVariable_c::SetStep( s32 step )
{
    m_step = m_type == kFloat ? FloatBits( float( step ) ) : u32( step );
}

void ConfigVariable_c::SetStep( float step )
{
    // Stored in the form of the current type, so set the type first: 0.5 given to an int variable
    // is stored as 0 and stays 0.0 after a change to float.
    m_step = m_type == kFloat ? FloatBits( step ) : u32( TruncateSaturating<s32>( step ) );
}

bool ConfigVariable_c::FormatFits( FormatConversion_e conversion ) const
{
    switch ( m_type )
    {
    case kString:
        return conversion == kFormatString;
    case kFloat:
        return conversion == kFormatFloating;
    case kBool:
    case kInt:
    case kUInt:
        return conversion == kFormatInteger || conversion == kFormatFloating;
    }
    return false;
}

bool ConfigVariable_c::SetFormat( const char* format )
{
    if ( !format )
        return false;
    if ( *format == '\0' )
    {
        m_format.clear();
        m_formatConversion = kFormatInvalid;
        return true;
    }
    const FormatConversion_e conversion = ClassifyFormat( format );
    // kFormatInvalid fits no type, so this one test refuses both malformed and mismatched formats.
    if ( !FormatFits( conversion ) )
        return false;
    m_format = format;
    m_formatConversion = conversion;
    return true;
}

void ConfigVariable_c::SetCallback( Callback_c* callback )
{
    // Without this test, passing the current callback again would delete it and keep a dangling
    // pointer.
    if ( callback == m_callback )
        return;
    delete m_callback;
    m_callback = callback;
}

void ConfigVariable_c::GetAsString( String_c& out ) const
{
    out.clear();
    // The type may have changed since the format was stored: "%d" set on an int no longer fits
    // after SetFloat, and "%.3f" is used instead.
    const bool useFormat = !m_format.empty() && FormatFits( m_formatConversion );
    switch ( m_type )
    {
    case kString:
        if ( useFormat )
            out.format( m_format.c_str(), m_stringValue.c_str() );
        else
            out = m_stringValue;
        return;
    case kFloat:
        out.format( useFormat ? m_format.c_str() : "%.3f", double( BitsFloat( m_value ) ) * m_scale );
        return;
    case kBool:
        if ( !useFormat )
            out = m_value ? "Yes" : "No";
        break;
    case kInt:
    case kUInt: // a value above 2147483647 prints as negative
        if ( !useFormat )
            out.format( "%d", s32( m_value ) );
        break;
    default:
        return;
    }
    if ( !useFormat )
        return;
    // Scale enters through a floating conversion: the integer 25 with scale 0.1 and "%.1f" shows
    // 2.5.
    if ( m_formatConversion == kFormatFloating )
        out.format( m_format.c_str(), double( float( s32( m_value ) ) ) * m_scale );
    else
        out.format( m_format.c_str(), s32( m_value ) );
}

void ConfigVariable_c::StepValue( int direction )
{
    switch ( m_type )
    {
    case kString:
        return;
    case kBool:
        m_value = m_value ? 0 : 1;
        return;
    case kInt:
    {
        // 64-bit arithmetic keeps the sum from overflowing: 2147483647 plus a step of 1 is cut
        // back to 2147483647.
        s64 value = s64( s32( m_value ) ) + direction * s64( s32( m_step ) );
        value = std::clamp<s64>( value, INT32_MIN, INT32_MAX );
        // Max before min gives a result even for an inverted range, where std::clamp is undefined;
        // the maximum then wins. In a range of 0 to 10, 9 plus 3 gives 10.
        if ( m_hasRange )
            value = std::min<s64>( std::max<s64>( value, s32( m_minimum ) ), s32( m_maximum ) );
        m_value = u32( s32( value ) );
        return;
    }
    case kUInt:
    {
        s64 value = s64( m_value ) + direction * s64( s32( m_step ) );
        // The sum can drop below zero: 0 stepped down by 1 stays 0 instead of wrapping to
        // 4294967295.
        value = std::clamp<s64>( value, 0, UINT32_MAX );
        if ( m_hasRange )
            value = std::min<s64>( std::max<s64>( value, m_minimum ), m_maximum );
        m_value = u32( value );
        return;
    }
    case kFloat:
    {
        float value = BitsFloat( m_value ) + float( direction ) * BitsFloat( m_step );
        if ( m_hasRange )
            value = std::min( std::max( value, BitsFloat( m_minimum ) ), BitsFloat( m_maximum ) );
        m_value = FloatBits( value );
        return;
    }
    }
}

void ConfigVariable_c::IncreaseValue()
{
    StepValue( 1 );
}

void ConfigVariable_c::DecreaseValue()
{
    StepValue( -1 );
}

void ConfigVariable_c::OnChangeEvent()
{
    if ( !m_callback )
        return;
    // The callback receives a pointer to a value of the matching C++ type, for a string the
    // address of a text pointer. Locals end with their case, so it must not keep the pointer.
    switch ( m_type )
    {
    case kString:
    {
        const char* text = m_stringValue.c_str();
        m_callback->ProcessInternal( &text );
        return;
    }
    case kBool:
    {
        const bool value = m_value != 0;
        m_callback->ProcessInternal( &value );
        return;
    }
    case kInt:
    {
        const s32 value = s32( m_value );
        m_callback->ProcessInternal( &value );
        return;
    }
    case kUInt:
        m_callback->ProcessInternal( &m_value );
        return;
    case kFloat:
    {
        const float value = BitsFloat( m_value );
        m_callback->ProcessInternal( &value );
        return;
    }
    }
}

bool ConfigVariable_c::GetBool() const
{
    // Compared as a number, because -0.0 has its sign bit set and would pass a test for nonzero
    // bits.
    return m_type == kFloat ? BitsFloat( m_value ) != 0.0f : m_value != 0;
}

s32 ConfigVariable_c::GetInt() const
{
    return m_type == kFloat ? TruncateSaturating<s32>( BitsFloat( m_value ) ) : s32( m_value );
}

u32 ConfigVariable_c::GetUInt() const
{
    return m_type == kFloat ? TruncateSaturating<u32>( BitsFloat( m_value ) ) : m_value;
}

float ConfigVariable_c::GetFloat() const
{
    switch ( m_type )
    {
    case kFloat:
        return BitsFloat( m_value );
    case kUInt:
        return float( m_value );
    default:
        return float( s32( m_value ) );
    }
}

float ConfigVariable_c::GetFloatMinimum() const
{
    // Reinterprets the bits without conversion, so the result is meaningful only for a float
    // variable.
    return BitsFloat( m_minimum );
}

float ConfigVariable_c::GetFloatMaximum() const
{
    return BitsFloat( m_maximum );
}

float ConfigVariable_c::GetFloatStep() const
{
    return BitsFloat( m_step );
}

} // namespace kel
