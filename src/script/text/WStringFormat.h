#pragma once
// Z.swprintf( format_string, value ): formats one value into a WString format. With no '%' or more
// than one in the format, the result is the format object itself. With exactly one, its conversion
// is parsed by the script language's directive rules (no %n, no '*', width and precision at most
// 1023) and must suit the value: an integer letter (d i u x X o c, or D U C) an int, a floating-point
// letter (e E f F g G) a float, a string letter (s S ls lS) a WString. The result, a new WString, is the
// format with the conversion replaced, cut to 1023 characters. A format that is not a WString, a value of
// another type, or a conversion that is refused or does not suit the value logs an error and raises the
// script exception.

class gmThread;

int gmfWString_SPrintf( gmThread* thread );
