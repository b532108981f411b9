#pragma once
// CRC-32 of a NUL-terminated text (reflected polynomial 0xEDB88320, all-ones start, final
// complement); names kept script sources. The empty text gives 0.

unsigned int gmCrc32String( const char* a_text );
