#pragma once
// A shader source's #include "name" directives, each replaced by the file of that name in the
// shader's folder (included text is not expanded again); with any directive the platform's define
// line goes in front. A directive without a closing quote on its line stays as it is. The text,
// includes and all, is held to the whole-file limit (WholeFileLimit.h): the included files'
// lengths are added up before any of them is read, so a text that would pass 1 GiB is refused
// without taking its memory. A length only limits: each file is read from its open stream, so
// memory grows by what it holds (a packed entry by what it inflates to).
//
// The expanded text numbers its lines as the files do, for the compiler's messages: "#line"
// lines follow the define line, go before each included text (its lines count from 1 as source
// string number n, the n-th directive of the source) and after it (the source's own lines again,
// as source string 0). They take the GLSL 1.20 and 1.30 meaning, which the OpenGL device
// compiles: "#line n" numbers the line after it n + 1.

#include "core/common/String.h"
#include "core/container/Vector.h"

namespace kel
{

// Why a shader file did not load, after its path (LoadShaderText).
inline constexpr char kShaderFileNotRead[] = "does not load"; // it does not open or read whole
inline constexpr char kShaderFileEmpty[] = "is empty";

// The whole file at path, read once; empty when it does not load, and then fault (when given)
// says why: kShaderFileNotRead, kShaderFileEmpty or "is larger than 1 GiB". A missing file does
// not open; framework::NotLoadedReason tells it from one that does not read.
String_c LoadShaderText( const char* path, const char** fault = nullptr );

// Expands the includes of source, the text of the shader file at path, in one pass. An include
// that does not load is left out with one line on standard error, once per process:
// "shader include "<name>" did not load: <include path> is missing; <path> is compiled without it"
// (or "does not load", for a file that is there, or "has a file or folder name longer than 255
// bytes"). Returns the empty string, or why the text is refused, naming the first include that
// takes it past the limit: "<include path> is larger than 1 GiB", or "<path> is larger than 1 GiB
// with <include path> included"; a refused source is left as it was. includedPaths, when given,
// gets one entry per directive: the path of the file spliced as source string number index + 1,
// empty for one left out.
String_c ExpandShaderIncludes( String_c& source, const char* path,
                               Vector_c<String_c>* includedPaths = nullptr );

// Why the includes of the shader file at path refuse it, as ExpandShaderIncludes says; empty when
// they do not or the file does not load. Reads the file, none of its includes.
String_c ShaderIncludeFault( const char* path );

} // namespace kel
