// The script function "format" (format string, values ...): printf-style formatting in which the
// script's text never reaches printf. Each directive is parsed here (flags, width, precision,
// length modifier, one conversion letter) and formatted from whitelisted parts with an argument of
// the matching C type; a directive this cannot format safely is copied as text.
#pragma once

class gmThread;

// Result: a new string, or null when the text is empty.
int gmfFormat( gmThread* thread );
