/*
 * Walks a TinyXML tree with a depth-indexed stack and converts attribute text to strings, ids and
 * numbers. Elements are entered through Push, which makes them the target of attribute reads;
 * ExitElement clears that target, so a parent's attributes have to be read before its children are
 * entered. Required reads record an error when they fail, while optional ones use their fallback.
 * The stack holds plain pointers into the document, which must therefore outlive the helper.
 */
#include "core/config/XMLHelper.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <tinyxml.h>

namespace kel
{

namespace
{

const char* const kNullName = "null"; // the string id of an absent string attribute

const char* SkipSpaces( const char* text )
{
    // The cast is needed because isspace is undefined for negative char values, such as UTF-8
    // bytes where char is signed.
    while ( std::isspace( static_cast<unsigned char>( *text ) ) )
        ++text;
    return text;
}

// A whole decimal int, spaces around it allowed.
bool ParseNumber( const char* text, int& value )
{
    char* end = nullptr;
    // strtol leaves errno alone on success, so a stale ERANGE would reject a good number.
    errno = 0;
    const long parsed = std::strtol( text, &end, 10 );
    // "12 " passes because only spaces follow the digits; "12.5" stops at the point and fails.
    // ERANGE catches overflow of long, the two comparisons catch values that fit a 64-bit long but
    // not an int. On failure value is left untouched.
    if ( end == text || *SkipSpaces( end ) != '\0' || errno == ERANGE || parsed < INT_MIN ||
         parsed > INT_MAX )
        return false;
    value = int( parsed );
    return true;
}

// A whole float, spaces around it allowed; out-of-range magnitudes give infinity or 0.
bool ParseNumber( const char* text, float& value )
{
    char* end = nullptr;
    const float parsed = std::strtof( text, &end );
    if ( end == text || *SkipSpaces( end ) != '\0' )
        return false;
    value = parsed;
    return true;
}

// The whole number of that type in value; fallback when value is null or holds none.
template <class Number> Number ParsedOr( const char* value, Number fallback )
{
    Number result{};
    return value && ParseNumber( value, result ) ? result : fallback;
}

} // namespace

XMLHelper::XMLHelper( TiXmlDocument& document, const char* fileName ) : m_fileName( fileName )
{
    m_stack[0] = &document;
    // Null here makes the first EnterNextElement start at the first child. Deeper entries are set
    // by Push before they are read.
    m_stack[1] = nullptr;
}

void XMLHelper::TriggerError( const char* text )
{
    if ( m_hasError )
        return;
    m_hasError = true;
    m_errorText = text;
    const TiXmlNode* where = m_current ? m_current : m_stack[m_depth];
    m_errorLine = m_depth > 0 || m_current ? where->Row() : 0;
}

void XMLHelper::ClearError()
{
    // The stack and the current element stay as they were, so parsing resumes at the depth where
    // the error occurred.
    m_hasError = false;
    m_errorText.clear();
    m_errorLine = 0;
}

TiXmlElement* XMLHelper::FirstChild( const char* name ) const
{
    return name ? m_stack[m_depth]->FirstChildElement( name ) : m_stack[m_depth]->FirstChildElement();
}

bool XMLHelper::Push( TiXmlElement* element )
{
    // The last allowed push raises the depth from 127 to 128 and clears entry 129, the final slot
    // of the array.
    if ( m_depth == kMaxDepth )
    {
        // Made current only while the error is recorded, so that its line is that of the element
        // that did not fit.
        m_current = element;
        TriggerError( "xml document is too deep for XML helper" );
        m_current = nullptr;
        return false;
    }
    ++m_depth;
    m_stack[m_depth] = element;
    // Forgets the child remembered from an earlier element at this depth, so iteration inside the
    // new one starts at its first child.
    m_stack[m_depth + 1] = nullptr;
    m_current = element;
    return true;
}

bool XMLHelper::EnterElement( const char* name )
{
    if ( m_hasError )
        return false;
    TiXmlElement* element = FirstChild( name );
    if ( !element )
    {
        String_c text;
        text.format( "missing xml element - %s\n", name );
        TriggerError( text );
        return false;
    }
    return Push( element );
}

bool XMLHelper::TryEnterElement( const char* name )
{
    if ( m_hasError )
        return false;
    TiXmlElement* element = FirstChild( name );
    // False can also mean the depth limit was hit; HasError tells the two apart.
    return element && Push( element );
}

const char* XMLHelper::EnterElement()
{
    if ( m_hasError )
        return nullptr;
    TiXmlElement* element = FirstChild( nullptr );
    return element && Push( element ) ? element->Value() : nullptr;
}

bool XMLHelper::EnterNextElement( const char* name )
{
    if ( m_hasError )
        return false;
    // After entering and leaving a child at depth 0, entry 1 still holds it, so the search goes on
    // from its next sibling. When no sibling is left the entry is unchanged, and further calls
    // keep failing.
    TiXmlNode* last = m_stack[m_depth + 1];
    TiXmlElement* element = last ? last->NextSiblingElement( name ) : FirstChild( name );
    return element && Push( element );
}

const char* XMLHelper::EnterNextElement()
{
    if ( m_hasError )
        return nullptr;
    TiXmlNode* last = m_stack[m_depth + 1];
    TiXmlElement* element = last ? last->NextSiblingElement() : FirstChild( nullptr );
    return element && Push( element ) ? element->Value() : nullptr;
}

bool XMLHelper::ExitElement()
{
    if ( m_hasError || m_depth == 0 )
        return false;
    // Only the entry for the left element's children is cleared; the element itself stays just
    // above the new depth for EnterNextElement.
    m_stack[m_depth + 1] = nullptr;
    --m_depth;
    m_current = nullptr;
    return true;
}

const char* XMLHelper::ElementName() const
{
    return m_depth > 0 ? m_stack[m_depth]->Value() : nullptr;
}

int XMLHelper::CurrentLine() const
{
    return m_current ? m_current->Row() : 0;
}

TiXmlElement* XMLHelper::Current()
{
    // This check is what makes attribute reads fail after an error even while an element is still
    // current.
    if ( m_hasError )
        return nullptr;
    if ( !m_current )
        TriggerError( "no active xml element" );
    return m_current;
}

const char* XMLHelper::FirstAttributeName()
{
    TiXmlElement* element = Current();
    if ( !element )
        return nullptr;
    const TiXmlAttribute* attribute = element->FirstAttribute();
    if ( !attribute )
    {
        TriggerError( "element contains no attributes\n" );
        return nullptr;
    }
    return attribute->Name();
}

void XMLHelper::RecordExpected( const char* kind, const char* name )
{
    String_c text;
    if ( name )
        text.format( "expected %s attribute - %s\n", kind, name );
    else
        text.format( "expected %s attribute\n", kind );
    TriggerError( text );
}

const char* XMLHelper::AttributeValue( const char* name, const char* kind )
{
    TiXmlElement* element = Current();
    if ( !element )
        return nullptr;
    const TiXmlAttribute* first = element->FirstAttribute();
    // An attribute with an empty value is present and gives an empty string, not null.
    const char* value = name ? element->Attribute( name ) : first ? first->Value() : nullptr;
    if ( !value )
        RecordExpected( kind, name );
    return value;
}

template <class Number> Number XMLHelper::NumberValue( const char* name, const char* kind )
{
    const char* value = AttributeValue( name, kind );
    Number result{};
    // A missing attribute was already recorded by AttributeValue. ParseNumber writes only on
    // success, so result is still 0 after a failure.
    if ( value && !ParseNumber( value, result ) )
        RecordExpected( kind, name );
    return result;
}

const char* XMLHelper::FirstString()
{
    return AttributeValue( nullptr, "string" );
}

StrId_c XMLHelper::FirstStringID()
{
    const char* value = FirstString();
    return MakeStrId( value ? value : kNullName );
}

int XMLHelper::FirstInt()
{
    return NumberValue<int>( nullptr, "int" );
}

float XMLHelper::FirstFloat()
{
    return NumberValue<float>( nullptr, "float" );
}

const char* XMLHelper::String( const char* name )
{
    return AttributeValue( name, "string" );
}

StrId_c XMLHelper::StringID( const char* name )
{
    const char* value = String( name );
    return MakeStrId( value ? value : kNullName );
}

int XMLHelper::Int( const char* name )
{
    return NumberValue<int>( name, "int" );
}

float XMLHelper::Float( const char* name )
{
    return NumberValue<float>( name, "float" );
}

const char* XMLHelper::OptionalString( const char* name, const char* fallback )
{
    TiXmlElement* element = Current();
    // Having no current element is still an error, recorded by Current, although the fallback is
    // returned.
    const char* value = element ? element->Attribute( name ) : nullptr;
    return value ? value : fallback;
}

StrId_c XMLHelper::OptionalStringID( const char* name, const char* fallback )
{
    const char* value = OptionalString( name, fallback );
    return MakeStrId( value ? value : kNullName );
}

int XMLHelper::OptionalInt( const char* name, int fallback )
{
    // The null fallback lets ParsedOr treat an absent attribute like a malformed one: both give
    // the caller's number.
    return ParsedOr( OptionalString( name, nullptr ), fallback );
}

float XMLHelper::OptionalFloat( const char* name, float fallback )
{
    return ParsedOr( OptionalString( name, nullptr ), fallback );
}

} // namespace kel
