#pragma once
// Reads a configuration file ("Config.xml") into the configuration system. Namespace
// elements ("namespace", or the platform word followed by "namespace") nest paths; the
// elements string, bool, int, uint and float (any case) make variables whose first
// attribute is the name and value, the other attributes options. A bad element is
// printed with its line and skipped; every other element is still read.

#include "core/common/String.h"
#include "core/common/Types.h"
#include "core/config/ConfigVariable.h"

namespace kel
{

class ConfigSystem_c;
class XMLHelper;

class ConfigFile_c
{
public:
    // TinyXML parses nested elements recursively; a document with more '<' than this is
    // refused so that its nesting cannot exhaust the stack.
    static constexpr s32 kMaxTagCount = 8192;

    // Loads the whole file through the mount manager and reads it (see ReadText). A file larger
    // than a whole-file read takes is not read, with the line "<path> is larger than 1 GiB, not
    // read".
    bool Read( const char* path );
    // Reads a zero-terminated document into the configuration system; fileName names it
    // in messages. Malformed XML, or no configuration system, changes nothing and gives
    // false. False too when an element was refused; the others are read all the same.
    bool ReadText( const char* text, const char* fileName );
    // Reads every element at the cursor's level into the namespace prefix (a path); false
    // when one of them, or of the elements below, was refused.
    bool ParseNamespace( XMLHelper& xml, const String_c& prefix );
    // Reads the current element as a variable of type into the namespace prefix. It adds
    // or changes nothing when the cursor records an error, and adds no new variable whose
    // range is incomplete or inverted (an existing one keeps its range instead).
    void ParseConfigVariable( XMLHelper& xml, const String_c& prefix, ConfigVariable_c::Type_e type );
    // Writes a minimal configuration (a declaration and an empty root "GameState");
    // true when every byte was written.
    bool WriteDefault( const char* path );

    const String_c& GetPath() const { return m_path; }

private:
    String_c m_path; // of the last Read
};

} // namespace kel
