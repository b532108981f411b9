/*
 * Checks how the component system orders pool updates by class dependencies, shuts pools down, and
 * creates and destroys components through their pools. The test pools and components append to one
 * shared log, which the tests compare with the expected sequence of calls. The engine must be
 * started before pools are registered, and the order of registration gives each pool the class
 * index that the dependency calls use.
 */
#include "core/componentsystem/ComponentSystem.h"
#include "core/engine/TestEngine.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kel
{
namespace
{

// Logs OnDestroy and the destructor separately, so a test can tell the order in which they ran.
class TestComponent_c : public Component_c
{
public:
    TestComponent_c( s32 classIndex, std::vector<std::string>& log )
        : m_classIndex( classIndex ), m_log( log )
    {
    }
    ~TestComponent_c() override { m_log.push_back( "delete" ); }
    s32 GetClassIndex() const override { return m_classIndex; }
    void OnDestroy() override { m_log.push_back( "destroying" ); }

private:
    s32 m_classIndex;
    std::vector<std::string>& m_log;
};

// A pool that logs its updates by class name and holds the components it makes.
class TestPool_c : public ComponentPool_c
{
public:
    explicit TestPool_c( std::vector<std::string>& log ) : m_log( log ) {}
    ~TestPool_c() override
    {
        // Deletes the components that are still listed; their destructors write to the log, so it
        // has to be alive at this point.
        for ( Component_c* component : m_components )
            delete component;
    }
    void Setup( const char* className, s32, s32, bool ) override { m_name = className; }
    void Shutdown() override { m_log.push_back( "shutdown " + m_name ); }
    Component_c* CreateComponent() override
    {
        auto* component = new TestComponent_c( GetClassIndex(), m_log );
        AddComponent( component );
        return component;
    }
    void Update( float ) override { m_log.push_back( m_name ); }
    void OutputDebugInfo() override {}

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

typedef std::vector<std::string> Log_t;

// The pools outlive the engine, whose shutdown shuts them down.
class ComponentSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEngine_c::Start(); }
    // A test may already have destroyed the engine itself, so this can be the second call.
    void TearDown() override { Engine_c::Destroy(); }

    ComponentSystem_c& System() { return *ComponentSystem_c::Get(); }
    // Registers a pool for each name, in order.
    void Register( const std::vector<const char*>& names )
    {
        for ( const char* name : names )
        {
            // The system gets a raw pointer while m_pools keeps ownership. Growing the vector
            // moves only the unique_ptrs, so registered addresses stay valid.
            m_pools.push_back( std::make_unique<TestPool_c>( m_log ) );
            System().RegisterComponentClass( name, m_pools.back().get(), 0, false );
        }
    }
    Log_t UpdateOnce()
    {
        m_log.clear();
        System().Update( 0.01f );
        return m_log;
    }

    // Declared before m_pools and so destroyed after it, because pool destructors can still log.
    Log_t m_log;
    std::vector<std::unique_ptr<TestPool_c>> m_pools; // by class index
};

TEST_F( ComponentSystemTest, UpdateOrderFollowsDependencies )
{
    Register( { "A", "B", "C" } );
    // A second registration of the same pool takes no index, so D gets 3 below and H gets 7.
    System().RegisterComponentClass( "again", m_pools[0].get(), 0, false ); // ignored
    EXPECT_TRUE( System().DeclareClassDependency( 0, 2 ) );                 // A after C
    // Index 7 is refused while only three classes exist; the same index is accepted once H is
    // registered.
    EXPECT_FALSE( System().DeclareClassDependency( 0, 7 ) );
    // A comes first by index but pulls C ahead of itself; C is not updated again at its own place.
    EXPECT_EQ( UpdateOnce(), ( Log_t{ "C", "A", "B" } ) );

    // Dependencies declared before the class list grows still count.
    Register( { "D", "E", "F", "G", "H" } );
    EXPECT_TRUE( System().DeclareClassDependency( 1, 7 ) ); // B after H
    EXPECT_EQ( UpdateOnce(), ( Log_t{ "C", "A", "H", "B", "D", "E", "F", "G" } ) );

    // A disabled pool leaves the order; a class depending on it keeps its place.
    m_pools[2]->SetEnabled( false );
    System().BuildUpdateDependencyList();
    EXPECT_EQ( UpdateOnce(), ( Log_t{ "A", "H", "B", "D", "E", "F", "G" } ) );

    m_log.clear();
    Engine_c::Destroy();
    // Shutdown follows registration order rather than update order, and it includes the disabled
    // C.
    EXPECT_EQ( m_log, ( Log_t{ "shutdown A", "shutdown B", "shutdown C", "shutdown D", "shutdown E",
                               "shutdown F", "shutdown G", "shutdown H" } ) );
}

TEST_F( ComponentSystemTest, DependencyCycleEndsTheWalk )
{
    Register( { "A", "B", "C" } );
    System().DeclareClassDependency( 0, 1 );
    System().DeclareClassDependency( 1, 0 );
    // The walk starts at A, goes to B first, and stops on meeting A again, so B is placed before A
    // and each class still updates once.
    EXPECT_EQ( UpdateOnce(), ( Log_t{ "B", "A", "C" } ) );
}

TEST_F( ComponentSystemTest, ConstructAndDestroyComponents )
{
    Register( { "A" } );
    // Only the address matters here: it is a distinct non-null value to compare, and nothing may
    // use it as a real object.
    Object_c* owner = reinterpret_cast<Object_c*>( &m_log );
    Component_c* component = System().ConstructComponent( owner, 0 );
    ASSERT_NE( component, nullptr );
    EXPECT_EQ( component->GetOwner(), owner );
    EXPECT_TRUE( System().IsComponentValid( component ) );
    EXPECT_EQ( System().ConstructComponent( owner, 1 ), nullptr );

    m_log.clear();
    System().DestroyComponent( component );
    EXPECT_EQ( m_log, ( Log_t{ "destroying", "delete" } ) );
    // The component is already deleted, so its pointer may only be compared, not followed.
    EXPECT_FALSE( m_pools[0]->HasComponent( component ) );
}

} // namespace
} // namespace kel
