#pragma once
// A shader source's #include "name" directives, each replaced by the file of that name in the
// shader's folder (included text is not expanded again); with any directive the platform's define
// line goes in front. A directive without a closing quote on its line stays as it is. The text,
// includes and all, is held to the whole-file limit (WholeFileLimit.h): the included files'
// lengths are added up before any of them is read, so a text that would pass 1 GiB is refused
// without taking its memory.

#include "core/common/String.h"

namespace kel
{

// The whole file at path; empty when it is missing, empty or larger than 1 GiB.
String_c LoadShaderText( const char* path );

// Expands the includes of source, the text of the shader file at path, in one pass. An include
// that does not load is left out with one line on standard error, once per process:
// "shader include "<name>" did not load: <include path> is missing; <path> is compiled without it".
// Returns the empty string, or why the text is refused, naming the first include that takes it
// past the limit: "<include path> is larger than 1 GiB", or "<path> is larger than 1 GiB with
// <include path> included"; a refused source is left as it was.
String_c ExpandShaderIncludes( String_c& source, const char* path );

// Why the includes of the shader file at path refuse it, as ExpandShaderIncludes says; empty when
// they do not or the file does not load. Reads the file, none of its includes.
String_c ShaderIncludeFault( const char* path );

} // namespace kel
