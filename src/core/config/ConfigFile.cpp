/*
 * Turns an XML document into variables of the configuration system. Read loads a file and hands
 * its text to ReadText, which limits the tag count, parses a padded copy and starts ParseNamespace
 * at the root. ParseNamespace walks the elements, calling itself for namespaces with a longer
 * prefix and ParseConfigVariable for variables. Errors met while reading attributes are kept in
 * the shared XMLHelper until ReportError prints and clears them, so one bad element makes the
 * result false but does not stop the rest. The configuration system must exist before reading
 * starts.
 */
#include "core/config/ConfigFile.h"

#include "core/common/StringUtil.h"
#include "core/config/ConfigSystem.h"
#include "core/config/XMLHelper.h"
#include "core/container/Vector.h"
#include "core/file/FileSystem.h"
#include "core/file/WholeFileLimit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <iterator>
#include <memory>
#include <tinyxml.h>

namespace kel
{

namespace
{

// One above the lowest s32, which makes the default int range symmetric about zero.
constexpr s32 kIntRangeMinimum = -2147483647;
constexpr s32 kIntRangeMaximum = 2147483647;
constexpr float kFloatRangeLimit = 3.4028235e38f;

// Read back, this document defines one string variable, GameState, outside any namespace.
const char* const kDefaultConfig = "<?xml version=\"1.0\" standalone=\"yes\" ?>\r\n<string GameState=\"\"/>";

// Prints a problem of the document with its line.
void PrintProblem( const XMLHelper& xml, int line, const char* text )
{
    // Some messages already end in a newline, so one is added only where it is missing.
    const size_t length = std::strlen( text );
    const char* newline = length > 0 && text[length - 1] == '\n' ? "" : "\n";
    std::printf( "%s(%d): %s%s", xml.GetFileName(), line, text, newline );
}

// Prints and forgets the error recorded for the element just read; false when there was one.
bool ReportError( XMLHelper& xml )
{
    if ( xml.HasNoErrors() )
        return true;
    PrintProblem( xml, xml.GetErrorLine(), xml.GetErrorText() );
    // Without this the same error would be printed again for later elements, and
    // ParseConfigVariable would give up on each variable after it.
    xml.ClearError();
    return false;
}

// Accepts "namespace" and the platform's own form, "osxnamespace". Unlike the type names, these
// are matched with case.
bool IsNamespaceElement( const char* name )
{
    if ( std::strcmp( name, "namespace" ) == 0 )
        return true;
    const char* platform = GetPlatformCharString();
    const size_t platformLength = std::strlen( platform );
    // The rest of the name is looked at only after the prefix matched, so the offset stays inside
    // the string.
    return std::strncmp( name, platform, platformLength ) == 0 &&
           std::strcmp( name + platformLength, "namespace" ) == 0;
}

// The variable type an element name stands for; false for other names.
bool VariableType( const char* name, ConfigVariable_c::Type_e& type )
{
    static const char* const kTypeNames[] = { "string", "bool", "int", "uint", "float" }; // by Type_e value
    for ( int i = 0; i < int( std::size( kTypeNames ) ); ++i )
    {
        if ( Stricmp( name, kTypeNames[i] ) == 0 )
        {
            // The cast relies on the table following the values of Type_e, so a new type needs its
            // name at the matching index.
            type = ConfigVariable_c::Type_e( i );
            return true;
        }
    }
    return false;
}

bool IsIntegerType( ConfigVariable_c::Type_e type )
{
    return type == ConfigVariable_c::kInt || type == ConfigVariable_c::kUInt;
}

// Everything a variable element says, read before anything in the tree changes.
struct VariableElement_s
{
    const char* name = nullptr;
    const char* text = nullptr; // value of a string
    s32 integer = 0;            // value of a bool (0 or 1), int or uint (its bits)
    float number = 0.0f;        // value of a float
    bool edit = false;
    bool display = false;
    const char* description = "";
    const char* format = nullptr; // null when absent
    float scale = 1.0f;
    bool hasMinimum = false;
    bool hasMaximum = false;
    s32 integerMinimum = 0; // int and uint bounds; a negative uint bound is 0
    s32 integerMaximum = 0;
    float floatMinimum = 0.0f;
    float floatMaximum = 0.0f;
    bool hasStep = false;
    s32 integerStep = 1;
    float floatStep = 1.0f;
};

void ReadValue( XMLHelper& xml, ConfigVariable_c::Type_e type, VariableElement_s& element )
{
    switch ( type )
    {
    case ConfigVariable_c::kString:
        element.text = xml.FirstString();
        return;
    case ConfigVariable_c::kBool:
    {
        const char* text = xml.FirstString();
        // The words true and false are taken in any case; other text is read as a number, where
        // anything but 0 means true.
        if ( text && Stricmp( text, "true" ) == 0 )
            element.integer = 1;
        else if ( text && Stricmp( text, "false" ) == 0 )
            element.integer = 0;
        else
            element.integer = xml.FirstInt() != 0 ? 1 : 0;
        return;
    }
    case ConfigVariable_c::kInt:
    case ConfigVariable_c::kUInt:
        element.integer = xml.FirstInt();
        return;
    case ConfigVariable_c::kFloat:
        element.number = xml.FirstFloat();
        return;
    }
}

void ReadBound( XMLHelper& xml, ConfigVariable_c::Type_e type, const char* attribute, bool& present,
                s32& integer, float& number )
{
    // Presence is recorded for every type, so a lone min or max counts as a bad range even on a
    // string or bool.
    present = xml.OptionalString( attribute, nullptr ) != nullptr;
    if ( !present )
        return;
    if ( IsIntegerType( type ) )
    {
        integer = xml.Int( attribute );
        // A negative bound would turn huge when cast to u32: -5 would become 4294967291 instead of
        // 0.
        if ( type == ConfigVariable_c::kUInt )
            integer = std::max( integer, 0 );
    }
    else if ( type == ConfigVariable_c::kFloat )
    {
        number = xml.Float( attribute );
    }
}

void ReadOptions( XMLHelper& xml, ConfigVariable_c::Type_e type, VariableElement_s& element )
{
    element.edit = xml.OptionalInt( "edit", 0 ) != 0;
    // An editable variable is displayed too, whatever its display attribute says.
    element.display = element.edit || xml.OptionalInt( "display", 0 ) != 0;
    element.description = xml.OptionalString( "desc", "" );
    element.format = xml.OptionalString( "format", nullptr );
    element.scale = xml.OptionalFloat( "scale", 1.0f );
    ReadBound( xml, type, "min", element.hasMinimum, element.integerMinimum, element.floatMinimum );
    ReadBound( xml, type, "max", element.hasMaximum, element.integerMaximum, element.floatMaximum );
    element.hasStep = xml.OptionalString( "step", nullptr ) != nullptr;
    if ( element.hasStep && type == ConfigVariable_c::kFloat )
        element.floatStep = xml.Float( "step" );
    else if ( element.hasStep )
        element.integerStep = xml.Int( "step" );
}

// Whether the range attributes cannot be used: only one bound, or numeric bounds the
// wrong way round or not numbers.
bool IsBadRange( ConfigVariable_c::Type_e type, const VariableElement_s& element )
{
    // Bounds come as a pair or not at all. Equal bounds pass: min 5 with max 5 is a usable range.
    if ( element.hasMinimum != element.hasMaximum )
        return true;
    if ( !element.hasMinimum )
        return false;
    if ( IsIntegerType( type ) )
        return element.integerMaximum < element.integerMinimum;
    // Comparisons with NaN are false, so the order test alone would let a NaN bound through.
    if ( type == ConfigVariable_c::kFloat )
        return std::isnan( element.floatMinimum ) || std::isnan( element.floatMaximum ) ||
               element.floatMaximum < element.floatMinimum;
    return false;
}

// Numeric types also get the widest range and a step of 1 here, so an element without bounds or
// step does not keep those of an earlier read. The element's own settings must therefore be
// applied afterwards.
void SetValueAndDefaultRange( ConfigVariable_c& variable, ConfigVariable_c::Type_e type,
                              const VariableElement_s& element )
{
    switch ( type )
    {
    case ConfigVariable_c::kString:
        variable.SetString( element.text );
        return;
    case ConfigVariable_c::kBool:
        variable.SetBool( element.integer != 0 );
        return;
    case ConfigVariable_c::kInt:
        variable.SetInt( element.integer );
        variable.SetRange( kIntRangeMinimum, kIntRangeMaximum );
        variable.SetStep( 1 );
        return;
    case ConfigVariable_c::kUInt:
        variable.SetUInt( u32( element.integer ) );
        variable.SetRange( 0u, u32( kIntRangeMaximum ) );
        variable.SetStep( 1 );
        return;
    case ConfigVariable_c::kFloat:
        variable.SetFloat( element.number );
        variable.SetRange( -kFloatRangeLimit, kFloatRangeLimit );
        variable.SetStep( 1.0f );
        return;
    }
}

// Expects bounds that passed IsBadRange. The u32 casts rely on ReadBound having raised negative
// bounds to 0; strings and bools take no range.
void SetElementRange( ConfigVariable_c& variable, ConfigVariable_c::Type_e type,
                      const VariableElement_s& element )
{
    if ( type == ConfigVariable_c::kInt )
        variable.SetRange( element.integerMinimum, element.integerMaximum );
    else if ( type == ConfigVariable_c::kUInt )
        variable.SetRange( u32( element.integerMinimum ), u32( element.integerMaximum ) );
    else if ( type == ConfigVariable_c::kFloat )
        variable.SetRange( element.floatMinimum, element.floatMaximum );
}

// An upper bound of the element nesting TinyXML can meet in text.
s32 CountTags( const char* text )
{
    // Counts every '<', closing tags included: "<a><b/></a>" gives 3 although the nesting is only
    // 2. Each level needs a '<' of its own, so the count is never too low.
    s32 count = 0;
    for ( const char* cursor = std::strchr( text, '<' ); cursor; cursor = std::strchr( cursor + 1, '<' ) )
        ++count;
    return count;
}

} // namespace

bool ConfigFile_c::Read( const char* path )
{
    m_path = path;
    FileSystem_c* files = FileSystem_c::Get();
    Vector_c<unsigned char> bytes;
    if ( !files )
        return false;
    if ( !files->Load( path, bytes ) )
    {
        // Only a file over the size limit gets a message; other load failures, such as a file that
        // is not there, just return false.
        if ( files->IsTooLongToLoad( path ) )
            std::printf( "%s %s, not read\n", path, common::kLargerThanWholeFileLimit );
        return false;
    }
    // ReadText expects a terminated string, and the loaded bytes are not relied on to end in zero.
    bytes.PushBack( 0 );
    return ReadText( reinterpret_cast<const char*>( bytes.Begin() ), path );
}

// Longest UTF-8 sequence TinyXML copies at once.
constexpr size_t kParsePadding = 8;

bool ConfigFile_c::ReadText( const char* text, const char* fileName )
{
    if ( !ConfigSystem_c::Get() )
        return false;
    // Checked before parsing because TinyXML parses nested elements recursively, so deep nesting
    // would use up the stack. A count of exactly kMaxTagCount is still accepted.
    if ( CountTags( text ) > kMaxTagCount )
    {
        std::printf( "%s: more than %d tags, not read\n", fileName, kMaxTagCount );
        return false;
    }
    // TinyXML may read a multi-byte character's full length past the terminator of a cut-off
    // sequence: parse a copy padded with zero bytes so such reads stay inside the buffer.
    std::string padded( text );
    padded.append( kParsePadding, '\0' );
    TiXmlDocument document;
    document.Parse( padded.c_str(), nullptr, TIXML_ENCODING_UNKNOWN );
    // A malformed document is refused as a whole, before any variable has been touched.
    if ( document.Error() )
        return false;
    XMLHelper xml( document, fileName );
    return ParseNamespace( xml, String_c() );
}

// Handles the elements of one level; prefix is the path of the enclosing namespaces, empty at the
// root. Returns false if an error was reported here or further down.
bool ConfigFile_c::ParseNamespace( XMLHelper& xml, const String_c& prefix )
{
    bool clean = true;
    while ( const char* name = xml.EnterNextElement() )
    {
        ConfigVariable_c::Type_e type;
        // Any name containing "namespace" lands here. One that is neither plain nor for this
        // platform gets no spaceName, so its whole content is skipped.
        if ( std::strstr( name, "namespace" ) )
        {
            const char* spaceName = IsNamespaceElement( name ) ? xml.String( "Name" ) : nullptr;
            if ( spaceName )
            {
                // "Audio" inside "Engine" becomes "Engine/Audio"; at the root there is no leading
                // slash.
                const String_c path = prefix.empty() ? String_c( spaceName ) : prefix + "/" + spaceName;
                // The call stands left of && so that it still runs when clean is already false;
                // the other way round, later namespaces would be skipped after the first error.
                clean = ParseNamespace( xml, path ) && clean;
            }
        }
        else if ( VariableType( name, type ) )
        {
            // Returns nothing: a refused range or format is printed there but does not make the
            // result false.
            ParseConfigVariable( xml, prefix, type );
        }
        clean = ReportError( xml ) && clean;
        // Leaves the element entered by the loop condition, whatever its kind, so that the next
        // turn continues with its sibling.
        xml.ExitElement();
    }
    // Entering a child too deep for the cursor ends this level.
    return ReportError( xml ) && clean;
}

void ConfigFile_c::ParseConfigVariable( XMLHelper& xml, const String_c& prefix,
                                        ConfigVariable_c::Type_e type )
{
    ConfigSystem_c* config = ConfigSystem_c::Get();
    VariableElement_s element;
    // The first attribute carries both name and value, as in <int Speed="5" min="0" max="10"/>, so
    // it must come before the options.
    element.name = xml.FirstAttributeName();
    if ( !element.name || !config )
        return;
    ReadValue( xml, type, element );
    ReadOptions( xml, type, element );
    // Leaves before AddVariable, so an element with unreadable attributes changes nothing;
    // ParseNamespace then reports the error.
    if ( xml.HasError() )
        return;

    const int line = xml.CurrentLine();
    const bool badRange = IsBadRange( type, element );
    // A bad range keeps a new variable from being added, while one that exists already still takes
    // the new value and options.
    if ( badRange && !config->GetVariable( element.name, prefix.c_str() ) )
    {
        String_c text;
        text.format( "%s not added: its range is incomplete or inverted\n", element.name );
        PrintProblem( xml, line, text.c_str() );
        return;
    }
    ConfigVariable_c& variable = *config->AddVariable( element.name, prefix.c_str() );
    SetValueAndDefaultRange( variable, type, element );
    variable.SetEdit( element.edit );
    variable.SetDisplay( element.display );
    variable.SetDescription( element.description );
    // A refused format costs only the format; the remaining settings are still applied.
    if ( element.format && !variable.SetFormat( element.format ) )
    {
        String_c text;
        text.format( "format of %s ignored: it needs one conversion for its type\n", element.name );
        PrintProblem( xml, line, text.c_str() );
    }
    variable.SetScale( element.scale );
    if ( element.hasStep && type == ConfigVariable_c::kFloat )
        variable.SetStep( element.floatStep );
    else if ( element.hasStep )
        variable.SetStep( element.integerStep );
    // Only a variable that existed before gets here with a bad range, and it keeps the default
    // range set above.
    if ( badRange )
    {
        String_c text;
        text.format( "range of %s ignored: it is incomplete or inverted\n", element.name );
        PrintProblem( xml, line, text.c_str() );
    }
    else if ( element.hasMinimum )
    {
        SetElementRange( variable, type, element );
    }
}

bool ConfigFile_c::WriteDefault( const char* path )
{
    FileSystem_c* files = FileSystem_c::Get();
    // The unique_ptr releases the stream on every return path; without a file system it stays null
    // and the call fails.
    std::unique_ptr<Stream_c> stream( files ? files->OpenForWrite( path, false, kShareAll ) : nullptr );
    if ( !stream || !stream->IsWritable() )
        return false;
    const int length = int( std::strlen( kDefaultConfig ) );
    // A partial write counts as failure. The length leaves out the terminator, so no zero byte
    // ends up in the file.
    return stream->Write( kDefaultConfig, length ) == length;
}

} // namespace kel
