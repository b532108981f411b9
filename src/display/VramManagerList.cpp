/*
 * Defines the global list and its empty operations; add ignores both arguments, so no reference to
 * a manager is kept.
 */
#include "display/VramManagerList.h"

namespace nimbus_display
{

VramManagerList g_vram_manager_list;

void VramManagerList::add( [[maybe_unused]] const std::string& name,
                           [[maybe_unused]] const common::StrongHandle<zon::VramManager>& manager )
{
}

void VramManagerList::printDebug() const
{
}

void VramManagerList::flushUnreferenced()
{
}

void VramManagerList::clear()
{
}

} // namespace nimbus_display
