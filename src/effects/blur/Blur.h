#pragma once
// A screen blur for the scripts: everything drawn between begin and end is shown blurred over
// the window's back buffer by amount. Main thread only.

#include "core/support/StrongHandledObject.h"

#include <memory>

namespace lumo2d
{

class BlurImpl;

class Blur : public common::StrongHandledObject<Blur, true, false>
{
public:
    Blur();
    ~Blur() override;
    Blur( const Blur& ) = delete;
    Blur& operator=( const Blur& ) = delete;

    void begin( int width, int height );
    void end( float amount );

    const BlurImpl& impl() const { return *m_impl; }

private:
    std::unique_ptr<BlurImpl> m_impl;
};

} // namespace lumo2d
