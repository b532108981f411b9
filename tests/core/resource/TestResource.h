#pragma once
// A resource class for tests: counts its loads and deletions, and fails to load names
// that begin with "fail" and throws std::bad_alloc for those that begin with "throw". Names that
// begin with "unlisted" load, but asking the resource its class id next (as listing it in its
// class map does) throws std::bad_alloc. Load can be slowed down to let other requests arrive
// meanwhile.

#include "core/resource/Resource.h"
#include "core/resource/ResourceSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>

class TestResource_c : public kel::Resource_c
{
public:
    static kel::s32 GetClassId() { return ms_classId; }
    kel::s32 GetId() const override
    {
        if ( m_throwOnNextId.exchange( false ) )
            throw std::bad_alloc();
        return ms_classId;
    }
    ~TestResource_c() override { ++ms_deletedCount; }

    bool Load( const char* name )
    {
        ++ms_loadCount;
        if ( ms_loadMilliseconds > 0 )
            std::this_thread::sleep_for( std::chrono::milliseconds( ms_loadMilliseconds ) );
        if ( std::strncmp( name, "throw", 5 ) == 0 )
            throw std::bad_alloc();
        m_throwOnNextId = std::strncmp( name, "unlisted", 8 ) == 0;
        return std::strncmp( name, "fail", 4 ) != 0;
    }

    static void ResetCounts()
    {
        ms_loadCount = 0;
        ms_deletedCount = 0;
        ms_loadMilliseconds = 0;
    }

    static inline kel::s32 ms_classId = -1;                 // set by the test's registration
    static inline std::atomic<int> ms_loadCount = 0;        // Load calls
    static inline std::atomic<int> ms_deletedCount = 0;     // destructor calls
    static inline std::atomic<int> ms_loadMilliseconds = 0; // how long each Load takes

private:
    mutable std::atomic<bool> m_throwOnNextId = false; // set by the load of an "unlisted" name
};

// Each test gets a new resource system with TestResource_c registered and the counts reset.
class ResourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestResource_c::ResetCounts();
        m_system = kel::ResourceSystem_c::Create();
        TestResource_c::ms_classId = m_system->RegisterResourceClass( "TestResource_c" );
    }
    void TearDown() override { delete m_system; }

    kel::ResourceSystem_c* m_system = nullptr;
};
