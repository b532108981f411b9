#pragma once
// The stick response curve: two cubic Hermite segments over the magnitude, meeting at 0.3 for
// a magnitude of 0.6 and reaching 1 at 1; the result keeps the sign of the input.

namespace nimbus_input
{

float StickResponse( float x );

} // namespace nimbus_input
