/*
 * Converts between script values and drawables by trying a fixed list of types in turn, since a
 * script object is known only by its type id. Reading uses the shorter list, so a SpriteMng or
 * TouchRect can be handed to scripts but is not accepted back by ScriptDrawable.
 */
#include "display/DrawableScriptTypes.h"

#include "display/BufferedVertex.h"
#include "display/Sprite2D.h"
#include "display/SpriteMng.h"
#include "display/TouchRect.h"
#include "display/VaFont.h"
#include "script/support/StrongWrapper.h"

namespace lumo2d
{

namespace
{

template <class... Types> struct DrawableTypes
{
    static DrawableObject* Held( const gmVariable& value )
    {
        DrawableObject* drawable = nullptr;
        // The fold over || stops at the first type that yields a pointer; with no match drawable
        // stays null.
        static_cast<void>( ( ( ( drawable = HeldAs<Types>( value ) ) != nullptr ) || ... ) );
        return drawable;
    }

    static gmVariable Wrap( gmMachine* machine, const common::StrongHandle<DrawableObject>& drawable )
    {
        gmVariable wrapped;
        const int type = drawable->getStrongWrapperType();
        // The comma expression makes a matching term true after the assignment, which ends the
        // fold. Without a match wrapped stays default-constructed.
        static_cast<void>( ( ( type == StrongWrapper<Types>::s_type_id &&
                               ( wrapped = WrapAs<Types>( machine, drawable ), true ) ) ||
                             ... ) );
        return wrapped;
    }

private:
    template <class T> static DrawableObject* HeldAs( const gmVariable& value )
    {
        // The cast goes to T first, so that the conversion to the base on return can adjust the
        // pointer.
        return static_cast<T*>( value.GetUserSafe( StrongWrapper<T>::s_type_id ) );
    }
    template <class T>
    static gmVariable WrapAs( gmMachine* machine, const common::StrongHandle<DrawableObject>& drawable )
    {
        // The downcast relies on Wrap having matched the drawable's type id to T.
        return gmVar_strongwrapper( machine, common::StrongHandle<T>( static_cast<T*>( drawable.get() ) ) );
    }
};

// The types a hierarchy node carries from scripts, and every drawable type scripts can hold.
using Carried = DrawableTypes<Sprite2D, VaFont, BufferedVertex>;
using Drawables = DrawableTypes<Sprite2D, VaFont, BufferedVertex, SpriteMng, TouchRect>;

} // namespace

DrawableObject* ScriptDrawable( const gmVariable& value )
{
    return Carried::Held( value );
}

gmVariable gmVar_drawable( gmMachine* machine, const common::StrongHandle<DrawableObject>& drawable )
{
    // Wrap dereferences the handle, so null has to be caught here.
    return drawable ? Drawables::Wrap( machine, drawable ) : gmVariable();
}

} // namespace lumo2d
