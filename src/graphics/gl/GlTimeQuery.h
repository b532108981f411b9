#pragma once
// A pair of OpenGL timestamp queries; times count nanoseconds.

#include "graphics/GfxTimeQuery.h"

namespace kel
{

class GlTimeQuery_c : public GfxTimeQuery_c
{
public:
    GlTimeQuery_c();
    ~GlTimeQuery_c() override;

    void Begin() override;
    void End() override;
    // 1, leaving the times alone, until both timestamps are available.
    int GetTimes( u64& begin, u64& end, u64& frequency ) override;
    using GfxTimeQuery_c::GetTimes;

private:
    u32 m_queries[2] = { 0, 0 }; // begin, end
};

} // namespace kel
