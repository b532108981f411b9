#include "core/dialog/SystemDialogManager.h"
#include "core/algorithm/Hash.h"
#include "core/engine/TestEngine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kel
{
namespace
{

typedef std::vector<std::string> Log_t;

// Logs its calls; can refuse to start and is finished when the test says so.
class TestDialog_c : public SystemDialog_c
{
public:
    TestDialog_c( const char* name, Log_t& log ) : m_name( name ), m_log( log ) {}
    ~TestDialog_c() override { m_log.push_back( "delete " + m_name ); }
    StrId_c GetTypeId() const override { return StrId_c( "TestDialog_c", Hash( "TestDialog_c" ) ); }
    bool Start() override
    {
        m_log.push_back( "start " + m_name );
        return canStart;
    }
    void Update() override { m_log.push_back( "update " + m_name ); }
    void Close() override { m_log.push_back( "close " + m_name ); }
    void Finish() { SetFinished(); }

    bool canStart = true;

private:
    std::string m_name;
    Log_t& m_log;
};

TEST( SystemDialogManagerTest, DialogsShowOneAtATime )
{
    TestEngine_c::Start();
    SystemDialogManager_c* manager = SystemDialogManager_c::Create();
    Log_t log;
    auto* first = new TestDialog_c( "first", log );
    auto* second = new TestDialog_c( "second", log );
    first->canStart = false;
    manager->SubmitSystemDialog( first );
    manager->SubmitSystemDialog( second );
    EXPECT_TRUE( manager->IsSystemDialogActive( second ) ); // same type as the current one
    EXPECT_FALSE( manager->IsSystemDialogFinished() );
    EXPECT_FALSE( manager->IsSystemDialogFinished( second ) );

    Engine_c* engine = Engine_c::Get();
    engine->Update(); // a dialog that cannot start stays current and blocks the queue
    first->canStart = true;
    engine->Update();
    engine->Update();
    first->Finish();
    engine->Update(); // closes it
    engine->Update(); // one more update, then deletes it
    engine->Update(); // the next one starts
    EXPECT_EQ( log, ( Log_t{ "start first", "start first", "start first", "update first", "update first",
                             "close first", "update first", "delete first", "start second" } ) );

    log.clear();
    Engine_c::Destroy(); // the current dialog goes with the manager
    EXPECT_EQ( log, ( Log_t{ "delete second" } ) );
}

} // namespace
} // namespace kel
