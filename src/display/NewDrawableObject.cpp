/*
 * Creates a drawable whose class follows from the script type of the info object. The handler
 * checks the manager, then offers the info to each maker in turn until one recognises it, builds
 * the drawable and pushes it.
 */
#include "display/NewDrawableObject.h"

#include "display/BufferedVertex.h"
#include "display/Sprite2D.h"
#include "display/SpriteInfo.h"
#include "display/SpriteMng.h"
#include "display/VaFont.h"
#include "script/support/ScriptArgs.h"

using lumo2d::SpriteMng;

namespace
{

// When argument 0 is an Info object: pushes a new Drawable made of it and manager, and answers
// true.
template <class Info, class Drawable> bool Make( gmThread* thread, SpriteMng* manager )
{
    // GetUserSafe gives null unless the value has exactly this type id, which is what makes the
    // static_cast valid.
    Info* info = static_cast<Info*>( thread->Param( 0 ).GetUserSafe( StrongWrapper<Info>::s_type_id ) );
    if ( info == nullptr )
        return false;
    // Held by a handle before the push, so the object has an owner throughout.
    const common::StrongHandle<Drawable> drawable(
        new Drawable( common::StrongHandle<Info>( info ), common::StrongHandle<SpriteMng>( manager ) ) );
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), drawable ) );
    return true;
}

// One entry per kind of drawable info.
constexpr bool ( *kMakers[] )( gmThread*, SpriteMng* ) = {
    &Make<lumo2d::SpriteInfo, lumo2d::Sprite2D>,
    &Make<lumo2d::FontInfo, lumo2d::VaFont>,
    &Make<lumo2d::BufferedVertexInfo, lumo2d::BufferedVertex>,
};

int gmfNewDrawableObject( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteMng* manager = args.object<SpriteMng>( 1, "mng", "lumo2d::SpriteMng" );
    if ( manager == nullptr )
        return GM_EXCEPTION;
    // Stopping at the first match means at most one value is pushed; without a match none is.
    for ( const auto make : kMakers )
        if ( make( thread, manager ) )
            break;
    return GM_OK;
}

} // namespace

namespace lumo2d
{
void RegisterNewDrawableObject( gmMachine& machine )
{
    static const gmFunctionEntry s_function = { "NewDrawableObject", gmfNewDrawableObject, nullptr };
    machine.RegisterLibrary( &s_function, 1, "Z", false );
}
} // namespace lumo2d
