/*
 * Exercises the configuration registry through a fixture that builds one with Create before each
 * test and deletes it afterwards. The tests add variables under slash-separated paths, then look
 * them up by name and path and compare pointers, so a repeated add or lookup has to reach the same
 * object. The last test shuts the registry down itself, and TearDown still deletes the object
 * after that.
 */
#include "core/config/ConfigSystem.h"

#include <gtest/gtest.h>

using namespace kel;

namespace
{

class ConfigSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { m_config = ConfigSystem_c::Create(); }
    void TearDown() override { delete m_config; }

    ConfigSystem_c* m_config = nullptr;
};

TEST_F( ConfigSystemTest, CreateAddsShowAllVars )
{
    EXPECT_EQ( ConfigSystem_c::Get(), m_config );
    ConfigVariable_c* showAll = m_config->GetVariable( "ShowAllVars", "Config" );
    ASSERT_NE( showAll, nullptr );
    EXPECT_EQ( showAll->GetType(), ConfigVariable_c::kBool );
    EXPECT_FALSE( showAll->GetBool() );
    EXPECT_STREQ( m_config->GetRoot()->GetName().c_str(), "+Root" );
}

TEST_F( ConfigSystemTest, Paths )
{
    // Empty path segments are dropped, so "a//b/", "a/b" and "/a/b" all lead to namespace b inside
    // a. An add without a type yields an int holding 0.
    ConfigVariable_c* variable = m_config->AddVariable( "x", "a//b/" );
    ASSERT_NE( variable, nullptr );
    EXPECT_EQ( variable->GetType(), ConfigVariable_c::kInt );
    EXPECT_EQ( variable->GetInt(), 0 );
    EXPECT_EQ( m_config->GetVariable( "x", "a/b" ), variable );
    EXPECT_EQ( m_config->AddVariable( "x", "/a/b" ), variable );
    EXPECT_EQ( variable->GetNamespace(), m_config->FindNamespace( "a/b" ) );
    EXPECT_EQ( variable->GetNamespace()->GetParent(), m_config->FindNamespace( "a" ) );

    EXPECT_EQ( m_config->GetVariable( "y", "c/d" ), nullptr );
    EXPECT_EQ( m_config->FindNamespace( "c" ), nullptr ) << "GetVariable creates nothing";
    EXPECT_EQ( m_config->FindNamespace( "" ), nullptr );
    EXPECT_EQ( m_config->FindNamespace( "/" ), nullptr );

    // An empty path or a lone slash means the root when adding or reading a variable, although
    // FindNamespace returns null for both.
    ConfigVariable_c* top = m_config->AddVariable( "top", "" );
    EXPECT_EQ( top->GetNamespace(), m_config->GetRoot() );
    EXPECT_EQ( m_config->GetVariable( "top", "/" ), top );
    EXPECT_EQ( m_config->AddVariable( nullptr, "a" ), nullptr );
}

TEST_F( ConfigSystemTest, TypedAddKeepsAnExistingVariable )
{
    ConfigVariable_c* volume = m_config->AddFloatVariable( "Volume", "Audio", 0.75f, false, false );
    EXPECT_EQ( volume->GetType(), ConfigVariable_c::kFloat );
    // This add differs in type, value and flags. Afterwards both flags read true, as asked here,
    // but the variable is still a float at 0.75, not an int at 3.
    EXPECT_EQ( m_config->AddIntVariable( "Volume", "Audio", 3, true, true ), volume );
    EXPECT_EQ( volume->GetType(), ConfigVariable_c::kFloat );
    EXPECT_FLOAT_EQ( volume->GetFloat(), 0.75f );
    EXPECT_TRUE( volume->IsDisplayed() );
    EXPECT_TRUE( volume->IsEditable() );

    EXPECT_STREQ( m_config->AddStringVariable( "Name", "", "abc", false, false )->GetString().c_str(),
                  "abc" );
    EXPECT_EQ( m_config->AddUIntVariable( "Mask", "", 7u, false, false )->GetType(),
               ConfigVariable_c::kUInt );
    EXPECT_TRUE( m_config->AddBoolVariable( "On", "", true, false, false )->GetBool() );
}

TEST_F( ConfigSystemTest, RemoveExpandAndShutdown )
{
    ConfigVariable_c* doomed = m_config->AddVariable( "doomed", "a" );
    m_config->RemoveVariable( doomed );
    EXPECT_EQ( m_config->GetVariable( "doomed", "a" ), nullptr );

    m_config->AddVariable( "v", "a/b/c" );
    ConfigVariableNamespace_c* a = m_config->FindNamespace( "a" );
    // The second argument passes the state down: with true a/b/c expands too, while the later call
    // with false collapses a and leaves a/b expanded.
    a->SetExpanded( true, true );
    EXPECT_TRUE( m_config->FindNamespace( "a/b/c" )->IsExpanded() );
    a->SetExpanded( false, false );
    EXPECT_FALSE( a->IsExpanded() );
    EXPECT_TRUE( m_config->FindNamespace( "a/b" )->IsExpanded() );

    m_config->Shutdown();
    // After Shutdown, lookups find nothing and adds return null instead of starting a new tree.
    EXPECT_EQ( m_config->GetVariable( "v", "a/b/c" ), nullptr );
    EXPECT_EQ( m_config->AddVariable( "v", "a" ), nullptr );
}

} // namespace
