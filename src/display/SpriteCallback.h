#pragma once
// A drawable that calls a script function when drawn, on a new thread of the machine it was
// made on. Drawn in pass 1 with a bindable that binds nothing. Main thread only.

#include "display/DrawableObject.h"
#include "script/gmVariable.h"

class gmFunctionObject;
class gmMachine;

namespace lumo2d
{

class SpriteCallback : public DrawableObject
{
public:
    SpriteCallback( gmMachine* machine, common::StrongHandle<SpriteMng> manager );

    int getStrongWrapperType() const override;
    // Runs the function with the self value as `this` and no arguments, then reports the
    // machine's pending errors, stopping the program when there were any.
    void draw( BindableObject* bound ) override;
    BindableObject* getInfo() const override;

    static BindableObject s_bindable_obj; // depth mode 0, nothing bound

    gmMachine* m_machine;
    gmFunctionObject* m_function = nullptr; // nothing is called while null
    gmVariable m_selfValue;
};

} // namespace lumo2d
