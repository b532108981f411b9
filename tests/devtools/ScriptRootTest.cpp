// Script values kept alive by native holders.

#include "devtools/ScriptRoot.h"

#include "script/gmMachine.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Static because the destruct callback is a plain function with no pointer to the test, so the
// fixture's constructor has to clear it for each test.
int s_destructed = 0;

void CountDestruct( gmMachine*, gmUserObject* )
{
    ++s_destructed;
}

// Gives each test its own machine with a user type whose objects report their destruction.
class ScriptRootTest : public ::testing::Test
{
protected:
    ScriptRootTest()
    {
        s_destructed = 0;
        m_type = m_machine->CreateUserType( "probe" );
        m_machine->RegisterUserCallbacks( m_type, nullptr, CountDestruct );
    }

    // Nothing but the returned variable refers to the new object, so a holder must take it before
    // the next collection.
    gmVariable NewProbe()
    {
        gmVariable value;
        value.SetUser( m_machine->AllocUserObject( nullptr, m_type ) );
        return value;
    }

    std::unique_ptr<gmMachine> m_machine = std::make_unique<gmMachine>();
    int m_type = 0;
};

} // namespace

TEST_F( ScriptRootTest, AnObjectLivesWhileAnyHolderKeepsIt )
{
    ScriptRoot first;
    ScriptRoot second;
    first.set( m_machine.get(), NewProbe() );
    // Both holders now keep the same object, not two copies.
    second.set( m_machine.get(), first.value() );
    // The same pair of full collections destructs the object at the end of this test, so a zero
    // count here means a holder kept it.
    m_machine->CollectGarbage( true );
    m_machine->CollectGarbage( true );
    EXPECT_EQ( s_destructed, 0 );

    first.reset();
    EXPECT_TRUE( first.value().IsNull() );
    m_machine->CollectGarbage( true );
    m_machine->CollectGarbage( true );
    EXPECT_EQ( s_destructed, 0 );

    second.set( m_machine.get(), gmVariable( 7 ) ); // replacing lets go of the object
    EXPECT_EQ( second.value().GetInt(), 7 );
    m_machine->CollectGarbage( true );
    m_machine->CollectGarbage( true );
    EXPECT_EQ( s_destructed, 1 );
}

TEST_F( ScriptRootTest, AMachineResetLeavesHoldersNullAndUntouched )
{
    auto holder = std::make_unique<ScriptRoot>();
    holder->set( m_machine.get(), NewProbe() );
    // Has to come before the machine is destroyed, while the holder still has a value to drop.
    ScriptRoot::MachineGone( m_machine.get() );
    EXPECT_TRUE( holder->value().IsNull() );
    m_machine.reset();
    // The machine's own destruction frees the probe, although the holder object still exists.
    EXPECT_EQ( s_destructed, 1 );
    holder.reset(); // no use of the machine after its end
}
