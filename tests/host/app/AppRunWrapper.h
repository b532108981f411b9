#pragma once
// The render-state wrapper of one application run in a test. A run releases the wrapper when it
// ends, as the program, which runs one application, does before it exits; so each run in a test
// gets a wrapper of its own, and the one the test found is put back afterwards for the tests
// that follow.

#include "render/zon/GlWrap.h"

#include <utility>

class AppRunWrapper_c
{
public:
    AppRunWrapper_c()
        : m_found( std::exchange( zon::GlWrap::_context, common::StrongHandle<zon::GlWrap>( new zon::GlWrap ).detach() ) )
    {
    }
    ~AppRunWrapper_c()
    {
        zon::GlWrap::releaseContext(); // when the run did not
        zon::GlWrap::_context = m_found;
    }
    AppRunWrapper_c( const AppRunWrapper_c& ) = delete;
    AppRunWrapper_c& operator=( const AppRunWrapper_c& ) = delete;

private:
    zon::GlWrap* m_found;
};
