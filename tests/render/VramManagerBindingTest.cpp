// The script type VramManager and the video-memory functions of Z.

#include "render/VramManagerBinding.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// GoogleTest builds a new fixture object for each test, so the constructor below binds the
// libraries and the manager type anew before each script runs.
class VramManagerBindingTest : public ::testing::Test, public ScriptRunner
{
protected:
    VramManagerBindingTest()
    {
        gmBindStandardLibraries( &m_machine );
        gm_vram_manager_init( m_machine );
    }

    // The int under key in the table the global holds; -1 when absent.
    int TableInt( const char* global, const char* key )
    {
        // A global that is not a table and an entry that is not an int end at -1 as well, so a
        // missing answer cannot pass for the expected 0.
        gmTableObject* table = Global( global ).GetTableObjectSafe();
        const gmVariable value = table != nullptr ? table->Get( &m_machine, key ) : gmVariable();
        return value.IsInt() ? value.GetInt() : -1;
    }
};

TEST_F( VramManagerBindingTest, QueriesAnswerZeroAndEveryOtherCallDoesNothing )
{
    // RunScript hands back the error text, so an empty string shows that each call in the script
    // exists and takes these arguments.
    EXPECT_EQ(
        RunScript(
            "global m = Z.NewVramManager( \"ignored\", 3 );"
            "global mine = m.GetTotalAvailableMemory();"
            "global all = Z.DefaultVramManagerTotalAvailable();"
            "m.Clear(); m.Dump(); m.Activate(); m.Lock();"
            "Z.GLFinish(); Z.DumpVramManager(); Z.DumpDefaultVramManager(); Z.LockDefaultVramManager();"
            "global count = m.GetRefCount();" ),
        "" );
    EXPECT_EQ( TableInt( "mine", "total_available_local" ), 0 );
    EXPECT_EQ( TableInt( "mine", "total_available_main" ), 0 );
    for ( const char* key :
          { "DefaultVramManager_total_available_local", "DefaultVramManager_total_available_main",
            "SystemVramManager_total_available_local", "SystemVramManager_total_available_main" } )
        EXPECT_EQ( TableInt( "all", key ), 0 ) << key;
    // The script object holds the one reference; Activate and Lock above have added none.
    EXPECT_EQ( GlobalInt( "count" ), 1 );
}

TEST_F( VramManagerBindingTest, TheDefaultManagerIsOneObjectHeldOncePerScriptObject )
{
    // Held through the whole test, so the shared object and its count outlive the script's
    // references.
    const common::StrongHandle<zon::VramManager> shared = zon::DefaultVramManager::Get();
    const int before = shared->strong_count();
    EXPECT_EQ( RunScript( "global a = Z.GetDefaultVramManager(); global b = Z.GetDefaultVramManager();"
                          "global same = a.Equal( b ); global fresh = a.Equal( Z.NewVramManager() );" ),
               "" );
    EXPECT_EQ( GlobalInt( "same" ), 1 );
    EXPECT_EQ( GlobalInt( "fresh" ), 0 );
    EXPECT_EQ( Global( "a" ).GetUserSafe( StrongWrapper<zon::VramManager>::s_type_id ), shared.get() );
    // a and b are two script objects around one manager, each with its own reference; the manager
    // made for fresh is another object and leaves this count alone.
    EXPECT_EQ( shared->strong_count(), before + 2 );
    // Zero gives the reference back at once: the count falls without a garbage collection being
    // asked for.
    RunScript( "a.Zero(); b.Zero();" );
    EXPECT_EQ( shared->strong_count(), before );
}

TEST_F( VramManagerBindingTest, OnlyClearChecksThis )
{
    // The methods are copied out of the type's table into globals so that the script's t:Name()
    // form can call them with a plain table as this, which m.Name() could not do.
    gmTableObject* methods = m_machine.GetTypeTable( StrongWrapper<zon::VramManager>::s_type_id );
    for ( const char* name : { "Clear", "Dump", "Lock" } )
        SetGlobal( name, methods->Get( &m_machine, name ) );
    EXPECT_EQ( RunScript( "local t = table(); t:Dump(); t:Lock();" ), "" );
    EXPECT_EQ( RunScript( "local t = table(); t:Clear();" ),
               "VramManager.Clear: Expecting param (pointer) as zon::VramManager\n" );
}

} // namespace
