#pragma once
// An axis-aligned rectangle given by its centre (the shape position) and its size.
// Its edges belong to it; a rectangle of size 0 contains only its centre.

#include "core/maths/Shape.h"

namespace kel
{

class Rectangle_c : public Shape_c
{
public:
    Rectangle_c() = default;
    explicit Rectangle_c( const Point_t& centre ) : Shape_c( centre ) {}

    void SetSize( float width, float height );
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    bool IsPointInside( const Point_t& point ) const override;

private:
    float m_width = 0.0f;  // full extent along x
    float m_height = 0.0f; // full extent along y
};

} // namespace kel
