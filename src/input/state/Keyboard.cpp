/*
 * Holds the shared keyboard and the record that out-of-range codes read.
 */
#include "input/state/Keyboard.h"

namespace framework
{

Keyboard Keyboard::_single_keyboard;
const Keyboard::Key_s Keyboard::s_up;

} // namespace framework
