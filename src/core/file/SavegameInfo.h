#pragma once
// The description of one save. The file name and the profile name the file (profile + "_" +
// file name, the cloud copy by the file name alone) and the date is the save's stamp; the
// icons and texts are carried for a caller that lists saves.

#include "core/common/Platform.h"
#include "core/common/String.h"

namespace kel
{

class SavegameInfo_c
{
public:
    SavegameInfo_c() = default;
    SavegameInfo_c( const SavegameInfo_c& ) = delete;
    // Copies the eight strings, not the date.
    SavegameInfo_c& operator=( const SavegameInfo_c& other );

    // Empties the eight strings; the date stays.
    void Reset();
    void SetFileNameAndProfile( const String_c& file, const String_c& profileName );

    String_c fileName;
    String_c profile;
    String_c firstIcon;
    String_c secondIcon;
    String_c picture;
    String_c title;
    String_c subtitle;
    String_c detail;
    Date_s date = {}; // set by a load from the file's header; a direct save stores it
};

} // namespace kel
