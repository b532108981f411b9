#pragma once
// Compiled libraries ("gml0"): a self-contained image of every function of one compilation.
// As code generator hooks, gmLibHooks writes the image to a stream when the compilation ends
// without errors (a failed one leaves the stream untouched); BindLib loads an image into a machine
// after checking it, refusing anything damaged with "Error loading library".
//
// Layout, every field a 32-bit word in the writer's byte order, offsets from the stream start:
//   header:   "gml0", flags (1 = debug information), string table offset, source offset (0 when
//             none), function table offset
//   strings:  byte count S, then NUL-terminated texts; a text's id is its offset within them
//   source:   (debug only) length + 1, 0, the text and its NUL
//   functions: count N, then per function: "func", id, root flag, parameters, locals, stack size,
//             code size C, C bytes of code; with debug: name id, line count K, K (offset, line)
//             pairs, one name id per parameter and local

#include <string>
#include <string_view>
#include <unordered_map>

#include "script/gmCodeGenHooks.h"
#include "script/gmStreamBuffer.h"

class gmMachine;
class gmFunctionObject;

class gmLibHooks : public gmCodeGenHooks
{
public:
    // a_source (may be null) is stored in the image when compiling with debug information.
    gmLibHooks( gmStream& a_stream, const char* a_source );

    bool Begin( bool a_debug ) override;
    bool AddFunction( gmFunctionInfo& a_info ) override;
    // Writes the image at the stream's position when a_errors is 0; returns whether it did.
    bool End( int a_errors ) override;
    int GetFunctionId() override { return m_nextFunctionId++; }
    int GetSymbolId( const char* a_symbol ) override { return GetStringId( a_symbol ); }
    int GetStringId( const char* a_string ) override;
    bool SwapEndian() const override { return m_swapEndian; }

    // Loads an image from a_stream into a_machine (a_filename names its source); returns the root
    // function, or null: with "Error loading library" logged for a damaged image, silently for
    // one without functions or without a root.
    static gmFunctionObject* BindLib( gmMachine& a_machine, gmStream& a_stream, const char* a_filename );

private:
    void WriteWord( gmStream& a_stream, unsigned int a_word ) const;

    gmStream& m_stream;   // the target
    const char* m_source; // may be null
    bool m_swapEndian;    // from the target stream
    bool m_debug = false;
    int m_nextFunctionId = 0;
    // Looks texts up without copying them.
    struct TextHash
    {
        using is_transparent = void;
        size_t operator()( std::string_view a_text ) const { return std::hash<std::string_view>{}( a_text ); }
    };

    std::string m_strings;                                                       // the string table's bytes
    std::unordered_map<std::string, int, TextHash, std::equal_to<>> m_stringIds; // text -> offset
    gmStreamBufferDynamic m_functions; // function records written so far
};
