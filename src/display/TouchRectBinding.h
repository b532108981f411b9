#pragma once
// The script type "TouchRect": Z.NewTouchRect( mng ) makes an invisible drawable registered with
// the sprite manager mng; anything but a manager as argument 0 logs an error, raises the script
// exception and makes nothing. Its objects have only the four common methods. Main thread only.

#include "display/TouchRect.h"
#include "script/support/StrongWrapper.h"

template <> int StrongWrapper<lumo2d::TouchRect>::gmfNew( gmThread* thread );

namespace lumo2d
{
// Registers the type and its constructor in the table Z.
void RegisterTouchRect( gmMachine& machine );
} // namespace lumo2d
