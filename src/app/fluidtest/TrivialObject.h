#pragma once
// The liquid body that soft bodies move: the requests that scripts post (Replace, Reangle) and the
// liquid's step carries out. The liquid simulation fills in the rest of the body (its particles,
// its step and its script type); until it lands, a body only holds the requests.

#include "engine/lib/common/StrongHandledObject.h"
#include "engine/lib/maths/Vector.h"

#include <cstdint>

namespace fluidtest
{

class TrivialObject : public common::StrongHandledObject<TrivialObject, true, false>
{
public:
    // Request bits of the flags word.
    static constexpr uint32_t BODY_REANGLE = 0x2;
    static constexpr uint32_t BODY_REPLACE = 0x4;

    // Asks the next step to move the body to position.
    void replace( math::v2 position );
    // Asks the next step to turn the body to direction (a unit vector).
    void reangle( math::v2 direction );

    uint32_t flags() const { return m_flags; }
    math::v2 requestedPos() const { return m_requestedPos; }
    math::v2 requestedDir() const { return m_requestedDir; }

private:
    uint32_t m_flags = 0;
    math::v2 m_requestedPos{ 0.0f, 0.0f }; // read only while BODY_REPLACE is set
    math::v2 m_requestedDir{ 0.0f, 0.0f }; // read only while BODY_REANGLE is set
};

} // namespace fluidtest
