/*
 * Copies, clears and names save descriptions; none of these operations touches the date, so a
 * stamp set earlier survives them.
 */
#include "core/file/SavegameInfo.h"

namespace kel
{

SavegameInfo_c& SavegameInfo_c::operator=( const SavegameInfo_c& other )
{
    fileName = other.fileName;
    profile = other.profile;
    firstIcon = other.firstIcon;
    secondIcon = other.secondIcon;
    picture = other.picture;
    title = other.title;
    subtitle = other.subtitle;
    detail = other.detail;
    return *this;
}

void SavegameInfo_c::Reset()
{
    fileName.clear();
    profile.clear();
    firstIcon.clear();
    secondIcon.clear();
    picture.clear();
    title.clear();
    subtitle.clear();
    detail.clear();
}

void SavegameInfo_c::SetFileNameAndProfile( const String_c& file, const String_c& profileName )
{
    // Only the two naming strings change, so a reused description keeps its old icons and texts
    // unless Reset runs first.
    fileName = file;
    profile = profileName;
}

} // namespace kel
