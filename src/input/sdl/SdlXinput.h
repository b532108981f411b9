#pragma once
// Recognition of XInput-class game controllers: pads with fixed face and trigger layout,
// which the player controllers do not offer to remap.

namespace kel
{

// Device GUID texts of the Microsoft wired pad (vendor 045e, product 028e).
extern const char* const XinputGUIDS[3];
// Controller names.
extern const char* const XinputNames[1];

// True when the GUID text or the controller name equals a listed entry, regardless of case.
// Either may be null.
bool IsXinputController( const char* guid, const char* name );

} // namespace kel
