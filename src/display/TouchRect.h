#pragma once
// An invisible scene member: it has a position, scale and priority, is kept in its manager's
// lists, and draws nothing. Main thread only.

#include "display/DrawableObject.h"

namespace lumo2d
{

class TouchRect : public DrawableObject
{
public:
    explicit TouchRect( common::StrongHandle<SpriteMng> manager );

    int getStrongWrapperType() const override;
    void draw( BindableObject* ) override {}
    BindableObject* getInfo() const override { return nullptr; }
};

} // namespace lumo2d
