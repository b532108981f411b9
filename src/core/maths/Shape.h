#pragma once
// A 2D shape at a position that can be hit-tested. The base shape contains no point;
// derived shapes say where the position lies within them.

#include "core/maths/Vector2.h"

namespace kel
{

class Shape_c
{
public:
    typedef sce::Vectormath::Scalar::Aos::Vector2 Point_t;

    Shape_c() = default;
    explicit Shape_c( const Point_t& position ) : m_position( position ) {}
    virtual ~Shape_c() = default;

    virtual bool IsPointInside( const Point_t& ) const { return false; }

    const Point_t& GetPosition() const { return m_position; }
    void SetPosition( const Point_t& position ) { m_position = position; }

protected:
    Point_t m_position = {}; // where the shape is; its meaning depends on the shape
};

} // namespace kel
