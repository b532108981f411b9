/*
 * Supplies keyboard behaviour that does nothing: opening, closing and reading text report false,
 * and the text passed in is left unchanged.
 */
#include "input/VirtualKeyboard.h"

namespace kel
{

bool VirtualKeyboard_c::Open( [[maybe_unused]] const VirtualKeyboardParams_s* params )
{
    return false;
}

bool VirtualKeyboard_c::Close()
{
    return false;
}

bool VirtualKeyboard_c::IsOpen() const
{
    return false;
}

bool VirtualKeyboard_c::GetText( [[maybe_unused]] std::u16string& text ) const
{
    return false;
}

void VirtualKeyboard_c::Update()
{
    UpdateDevice();
}

bool VirtualKeyboard_c::UpdateDevice()
{
    return true;
}

void VirtualKeyboard_c::Release()
{
    // Resources go first, while the object still exists; it must come from new.
    ReleaseResources();
    delete this;
}

} // namespace kel
