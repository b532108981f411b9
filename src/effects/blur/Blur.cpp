/*
 * Forwards to an owned BlurImpl, whose full type is needed here to create and delete it.
 */
#include "effects/blur/Blur.h"

#include "effects/blur/BlurImpl.h"

namespace lumo2d
{

Blur::Blur() : m_impl( std::make_unique<BlurImpl>() )
{
}

Blur::~Blur() = default;

void Blur::begin( int width, int height )
{
    m_impl->Begin( width, height );
}

void Blur::end( float amount )
{
    m_impl->End( amount );
}

} // namespace lumo2d
