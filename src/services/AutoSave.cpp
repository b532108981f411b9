// Index:
// [SECTION] Payload
// [SECTION] Save
// [SECTION] Load
// [SECTION] Registration

#include "services/AutoSave.h"

#include "core/file/SaveGame.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmBindArgs.h"
#include "script/libs/gmUserArray.h"
#include "script/support/ScriptCallError.h"
#include "services/FixedAnswers.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{

using autosave::kPayloadInts;
using kel::SaveGame_c;
using kel::SavegameInfo_c;

constexpr int kPayloadBytes = kPayloadInts * int( sizeof( kel::s32 ) );

kel::s32 s_payload[kPayloadInts];    // the saved block, integer i at byte 4 i
kel::s32 s_cloudBlock[kPayloadInts]; // the cloud copy during a load
int s_lastError = kel::kSaveGameOk;  // of the last save

// [SECTION] Payload

void ClearPayload()
{
    std::memset( s_payload, 0, sizeof( s_payload ) );
}

void Describe( SavegameInfo_c& info )
{
    info.SetFileNameAndProfile( "LANTERNSAVEGAME", "DEFAULTPROFILE" );
    info.title = "Lantern";
    info.subtitle = "Save game file";
    info.detail = "All the data to do with Lantern";
    info.firstIcon = "SaveDataIconsAndPics/ICON0.PNG";
    info.secondIcon = "SaveDataIconsAndPics/ICON1.PAM";
    info.picture = "SaveDataIconsAndPics/PIC1.PNG";
}

// Argument 0 as a script array.
gmUserArray* ArrayArgument( gmThread* thread )
{
    auto* array = static_cast<gmUserArray*>( thread->Param( 0 ).GetUserSafe( GM_ARRAY ) );
    if ( array == nullptr )
        LogCallError( thread, "expecting param 0 (values) as array" );
    return array;
}

// An int as it is, a float or a vector3's x truncated toward zero, anything else 0.
kel::s32 PayloadValue( const gmVariable& value )
{
    switch ( value.m_type )
    {
    case GM_INT:
        return value.GetInt();
    case GM_FLOAT:
        return gmDoubleToInt( value.GetFloat() );
    case GM_VEC3:
        return gmDoubleToInt( value.m_value.m_vec3[0] );
    default:
        return 0;
    }
}

// [SECTION] Save

// The local copy's code, or the cloud copy's when the local one was written.
int SaveOutcome( SaveGame_c& store )
{
    const kel::SaveGameResult_s& result = store.GetLoadSaveResult();
    if ( result.localResult != kel::kSaveGameOk || !store.HasCloudStorage() )
        return result.localResult;
    return result.cloudResult;
}

// AutoFixedSaveGameSaveAsync( values ): an array longer than the block is refused.
int gmfSaveAsync( gmThread* thread )
{
    const gmUserArray* array = ArrayArgument( thread );
    if ( array == nullptr )
        return GM_EXCEPTION;
    if ( array->m_count > kPayloadInts )
    {
        LogCallError( thread, "expecting param 0 (values) as array of at most %d values, received %d",
                      kPayloadInts, array->m_count );
        return GM_EXCEPTION;
    }
    ClearPayload();
    for ( int i = 0; i < array->m_count; ++i )
        s_payload[i] = PayloadValue( array->Get( i ) );
    SaveGame_c* store = SaveGame_c::Get();
    if ( store == nullptr )
    {
        s_lastError = kel::kSaveGameFailed;
        return GM_OK;
    }
    SavegameInfo_c info;
    Describe( info );
    store->SaveThreaded( info, s_payload, kPayloadBytes );
    store->WaitForLoadSaveResult();
    s_lastError = SaveOutcome( *store );
    return GM_OK;
}

int gmfSaveLastError( gmThread* thread )
{
    thread->PushInt( s_lastError );
    return GM_OK;
}

int gmfSaveClearLastError( gmThread* )
{
    s_lastError = kel::kSaveGameOk;
    return GM_OK;
}

// [SECTION] Load

int gmfLoadAsyncBegin( gmThread* )
{
    ClearPayload();
    return GM_OK;
}

// Leaves the chosen copy in the payload: the cloud copy when the local one failed or is
// older. Without a good copy the payload is zeros and the answer is the local copy's code.
int ChooseCopy( const kel::SaveGameResult_s& result )
{
    const bool cloudGood = result.cloudResult == kel::kSaveGameOk;
    const bool localGood = result.localResult == kel::kSaveGameOk;
    if ( cloudGood && ( !localGood || result.cloudDate > result.localDate ) )
    {
        std::memcpy( s_payload, s_cloudBlock, sizeof( s_payload ) );
        return kel::kSaveGameOk;
    }
    if ( !localGood )
        ClearPayload();
    return result.localResult;
}

int Load()
{
    SaveGame_c* store = SaveGame_c::Get();
    if ( store == nullptr )
    {
        ClearPayload();
        return kel::kSaveGameFailed;
    }
    SavegameInfo_c info;
    Describe( info );
    store->LoadThreaded( info, s_payload, kPayloadBytes, s_cloudBlock, false );
    store->WaitForLoadSaveResult();
    return ChooseCopy( store->GetLoadSaveResult() );
}

// AutoFixedSaveGameLoadAsyncEnd( values ): the array keeps at most the block's length and
// takes the loaded ints; the answer is the load's code.
int gmfLoadAsyncEnd( gmThread* thread )
{
    gmUserArray* array = ArrayArgument( thread );
    if ( array == nullptr )
        return GM_EXCEPTION;
    const int result = Load();
    gmMachine* machine = thread->GetMachine();
    array->Resize( machine, std::min( array->m_count, kPayloadInts ) );
    for ( int i = 0; i < array->m_count; ++i )
        array->Set( machine, i, gmVariable( s_payload[i] ) );
    thread->PushInt( result );
    return GM_OK;
}

// [SECTION] Registration

const gmFunctionEntry s_functions[] = {
    { "AutoFixedSaveGameSaveAsync", gmfSaveAsync, nullptr },
    { "AutoFixedSaveGameSaveInProgress", gmfAnswerInt<0>, nullptr },
    { "AutoFixedSaveGameSaveLastError", gmfSaveLastError, nullptr },
    { "AutoFixedSaveGameSaveClearLastError", gmfSaveClearLastError, nullptr },
    { "AutoFixedSaveGameLoadAsyncBegin", gmfLoadAsyncBegin, nullptr },
    { "AutoFixedSaveGameLoadAsyncEnd", gmfLoadAsyncEnd, nullptr },
    { "AutoFixedSaveGameLoadInProgress", gmfAnswerInt<0>, nullptr },
    { "AutoFixedSaveGameValidUser", gmfAnswerInt<1>, nullptr },
    { "AutoFixedSaveGameForceValidUser", gmfAnswerNothing, nullptr },
};

} // namespace

void gm_autosave_init( gmMachine& machine )
{
    machine.RegisterLibrary( s_functions, int( std::size( s_functions ) ), "Z", false );
}
