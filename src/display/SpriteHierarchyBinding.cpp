#include "display/SpriteHierarchyBinding.h"

#include "display/DrawableScriptTypes.h"
#include "display/TouchRect.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptArgs.h"

#include <iterator>

using common::StrongHandle;
using lumo2d::DrawableObject;
using lumo2d::SpriteHierarchy;

namespace
{

const char kClassName[] = "lumo2d::SpriteHierarchy";

gmVariable Wrap( gmThread* thread, SpriteHierarchy* node )
{
    return gmVar_strongwrapper( thread->GetMachine(), StrongHandle<SpriteHierarchy>( node ) );
}

void SetFlag( uint32_t& flags, uint32_t bit, bool on )
{
    flags = on ? ( flags | bit ) : ( flags & ~bit );
}

// [SECTION] Local values

void ApplyPos( SpriteHierarchy& node, const math::v3& pos )
{
    node.m_localPos = { pos.x, pos.y };
    node.m_localDepth = pos.z;
}
void ApplyAngle( SpriteHierarchy& node, const float& angle )
{
    node.m_localAngle = angle;
}
void ApplyScale( SpriteHierarchy& node, const math::v3& scale )
{
    node.m_localScale = { scale.x, scale.y };
}
void ApplyColor( SpriteHierarchy& node, const math::v4& color )
{
    node.m_localColor = color;
}
void ApplyRGB( SpriteHierarchy& node, const math::v3& rgb )
{
    node.m_localColor = { rgb.x, rgb.y, rgb.z, node.m_localColor.w };
}
void ApplyAlpha( SpriteHierarchy& node, const float& alpha )
{
    node.m_localColor.w = alpha;
}

template <class Value> using Reader = bool ( ScriptArgs::* )( int, const char*, Value& ) const;

// The setters of one value: `this` checked with label, argument 0 (name) read by read, then
// written by Apply.
template <class Value, void ( *Apply )( SpriteHierarchy&, const Value& )>
int Set( const ScriptArgs& args, const char* label, Reader<Value> read, const char* name )
{
    SpriteHierarchy* self = args.self<SpriteHierarchy>( kClassName, label );
    Value value{};
    if ( self == nullptr || !( args.*read )( 0, name, value ) )
        return GM_EXCEPTION;
    Apply( *self, value );
    return GM_OK;
}

// node.SetPos( vector3 ): x and y, and z as the depth.
int gmSetPos( gmThread* thread )
{
    SCRIPT_ARGS;
    return Set<math::v3, ApplyPos>( args, "ptr", &ScriptArgs::vector3, "pos" );
}
// node.SetAngle( radians )
int gmSetAngle( gmThread* thread )
{
    SCRIPT_ARGS;
    return Set<float, ApplyAngle>( args, "pointer", &ScriptArgs::number, "angle" );
}
// node.SetScale( vector3 ): z is not used.
int gmSetScale( gmThread* thread )
{
    SCRIPT_ARGS;
    return Set<math::v3, ApplyScale>( args, "pointer", &ScriptArgs::vector3, "scale" );
}
// node.SetColor( vector4 )
int gmSetColor( gmThread* thread )
{
    SCRIPT_ARGS;
    return Set<math::v4, ApplyColor>( args, "ptr", &ScriptArgs::vector4, "color" );
}
// node.SetRGB( vector3 ): the alpha stays.
int gmSetRGB( gmThread* thread )
{
    SCRIPT_ARGS;
    return Set<math::v3, ApplyRGB>( args, "ptr", &ScriptArgs::vector3, "rgb" );
}
// node.SetAlpha( alpha )
int gmSetAlpha( gmThread* thread )
{
    SCRIPT_ARGS;
    return Set<float, ApplyAlpha>( args, "ptr", &ScriptArgs::number, "alpha" );
}

// node.SetParams( pos, angle, scale, color ): as SetPos, SetAngle, SetScale and SetColor; a null
// or missing argument leaves its value alone.
int gmSetParams( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteHierarchy* self = args.self<SpriteHierarchy>( kClassName, "ptr" );
    if ( self == nullptr )
        return GM_EXCEPTION;
    const auto given = [thread]( int index ) { return !thread->Param( index ).IsNull(); };
    math::v3 pos{};
    float angle = 0.0f;
    math::v3 scale{};
    math::v4 color{};
    if ( ( given( 0 ) && !args.vector3( 0, "pos", pos ) ) ||
         ( given( 1 ) && !args.number( 1, "angle", angle ) ) ||
         ( given( 2 ) && !args.vector3( 2, "scale", scale ) ) ||
         ( given( 3 ) && !args.vector4( 3, "color", color ) ) )
        return GM_EXCEPTION;
    if ( given( 0 ) )
        ApplyPos( *self, pos );
    if ( given( 1 ) )
        ApplyAngle( *self, angle );
    if ( given( 2 ) )
        ApplyScale( *self, scale );
    if ( given( 3 ) )
        ApplyColor( *self, color );
    return GM_OK;
}

// node.SetVisible( flag ), SetParentScale( flag ), SetParentAngle( flag ): one bit of the node
// flags.
template <uint32_t Bit> int gmSetNodeFlag( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteHierarchy* self = args.self<SpriteHierarchy>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    SetFlag( self->m_nodeFlags, Bit, args.flag( 0 ) );
    return GM_OK;
}

// [SECTION] Reading

// node.Name(), Pos(), GetPosAbsoluteCurrent(), Color(), Alpha(), Angle(), Scale(), Visible(),
// Sprite(): Push gives the value of this node.
template <void ( *Push )( gmThread*, const SpriteHierarchy& )> int gmRead( gmThread* thread )
{
    SCRIPT_ARGS;
    const SpriteHierarchy* self = args.self<SpriteHierarchy>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    Push( thread, *self );
    return GM_OK;
}

void PushName( gmThread* thread, const SpriteHierarchy& node )
{
    thread->PushNewString( node.m_name.c_str(), int( node.m_name.size() ) );
}
void PushPos( gmThread* thread, const SpriteHierarchy& node )
{
    thread->PushVector( node.m_localPos.x, node.m_localPos.y, node.m_localDepth );
}
void PushAbsolutePos( gmThread* thread, const SpriteHierarchy& node )
{
    thread->PushVector( node.m_absPos.x, node.m_absPos.y, node.m_absPos.z );
}
void PushColor( gmThread* thread, const SpriteHierarchy& node )
{
    const math::v4& c = node.m_localColor;
    thread->PushUser( gmVector4Alloc( thread, c.x, c.y, c.z, c.w ) );
}
void PushAlpha( gmThread* thread, const SpriteHierarchy& node )
{
    thread->PushFloat( node.m_localColor.w );
}
void PushAngle( gmThread* thread, const SpriteHierarchy& node )
{
    thread->PushFloat( node.m_localAngle );
}
void PushScale( gmThread* thread, const SpriteHierarchy& node )
{
    thread->PushVector( node.m_localScale.x, node.m_localScale.y, 0.0f );
}
void PushVisible( gmThread* thread, const SpriteHierarchy& node )
{
    thread->PushInt( ( node.m_nodeFlags & SpriteHierarchy::NODE_VISIBLE ) != 0 ? 1 : 0 );
}
void PushSprite( gmThread* thread, const SpriteHierarchy& node )
{
    thread->Push( lumo2d::gmVar_drawable( thread->GetMachine(), node.m_drawable ) );
}

// [SECTION] The tree

// node.Node( name ): the first node of that name in pre-order from this node; "root" when the
// call does not pass exactly one argument.
int gmNode( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteHierarchy* self = args.self<SpriteHierarchy>( kClassName );
    const char* name = "root";
    if ( self == nullptr || ( thread->GetNumParams() == 1 && !args.string( 0, "name", name ) ) )
        return GM_EXCEPTION;
    thread->Push( Wrap( thread, self->getNode( name ) ) );
    return GM_OK;
}

// node.AddNode( name, item ): item a drawable (but a touch rectangle) becomes a new child named
// name; item a node is appended as it is; anything else adds nothing. Any other argument count
// adds a child without a drawable. Gives the new or appended node.
int gmAddNode( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteHierarchy* self = args.self<SpriteHierarchy>( kClassName );
    const char* name = nullptr;
    if ( self == nullptr || !args.string( 0, "name", name ) )
        return GM_EXCEPTION;
    if ( thread->GetNumParams() != 2 )
    {
        thread->Push( Wrap( thread, self->addObject( name, nullptr ).get() ) );
        return GM_OK;
    }
    const gmVariable& item = thread->Param( 1 );
    if ( auto* node =
             static_cast<SpriteHierarchy*>( item.GetUserSafe( StrongWrapper<SpriteHierarchy>::s_type_id ) ) )
    {
        const StrongHandle<SpriteHierarchy> added =
            self->addHierarchy( name, StrongHandle<SpriteHierarchy>( node ) );
        if ( !added )
        {
            LogCallError( thread, "param 1 (node) holds this node; a node cannot be "
                                  "added under itself or its own subtree" );
            return GM_EXCEPTION;
        }
        thread->Push( Wrap( thread, added.get() ) );
        return GM_OK;
    }
    DrawableObject* drawable = lumo2d::ScriptDrawable( item );
    if ( drawable != nullptr )
        thread->Push(
            Wrap( thread, self->addObject( name, StrongHandle<DrawableObject>( drawable ) ).get() ) );
    return GM_OK;
}

// node.RemoveNode( name or node ): the first matching child below this node goes, with its
// subtree.
int gmRemoveNode( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteHierarchy* self = args.self<SpriteHierarchy>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    if ( thread->ParamType( 0 ) == GM_STRING )
    {
        self->removeNode( thread->ParamString( 0 ) );
        return GM_OK;
    }
    const SpriteHierarchy* node = args.object<SpriteHierarchy>( 0, "ptr", kClassName );
    if ( node == nullptr )
        return GM_EXCEPTION;
    self->removeNode( node );
    return GM_OK;
}

// node.Update(), Clear(), Print(), ReleaseSprites()
template <void ( *Act )( SpriteHierarchy& )> int gmAct( gmThread* thread )
{
    SCRIPT_ARGS;
    SpriteHierarchy* self = args.self<SpriteHierarchy>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    Act( *self );
    return GM_OK;
}

void Update( SpriteHierarchy& node )
{
    node.update();
}
void Clear( SpriteHierarchy& node )
{
    node.removeNodes();
}
void Print( SpriteHierarchy& )
{
}
void ReleaseSprites( SpriteHierarchy& node )
{
    node.releaseSprites();
}

} // namespace

template <> const char* StrongWrapper<SpriteHierarchy>::s_name = "SpriteHierarchy";

// Z.NewSpriteHierarchy( [drawable] ): a root named "root"; with exactly one argument it must be a
// drawable a node carries or a touch rectangle, which the root carries and takes its local values
// from, else nothing is made.
template <> int StrongWrapper<SpriteHierarchy>::gmfNew( gmThread* thread )
{
    StrongHandle<DrawableObject> drawable;
    if ( thread->GetNumParams() == 1 )
    {
        const gmVariable& item = thread->Param( 0 );
        DrawableObject* held = lumo2d::ScriptDrawable( item );
        if ( held == nullptr )
            held = static_cast<lumo2d::TouchRect*>(
                item.GetUserSafe( StrongWrapper<lumo2d::TouchRect>::s_type_id ) );
        drawable = StrongHandle<DrawableObject>( held );
        if ( !drawable )
            return GM_OK;
    }
    thread->Push( Wrap( thread, new SpriteHierarchy( drawable ) ) );
    return GM_OK;
}

// clang-format off
template <> gmFunctionEntry StrongWrapper<SpriteHierarchy>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( SpriteHierarchy ),
    { "SetPos", gmSetPos, nullptr },
    { "SetAngle", gmSetAngle, nullptr },
    { "SetScale", gmSetScale, nullptr },
    { "SetColor", gmSetColor, nullptr },
    { "SetRGB", gmSetRGB, nullptr },
    { "SetAlpha", gmSetAlpha, nullptr },
    { "SetVisible", gmSetNodeFlag<SpriteHierarchy::NODE_VISIBLE>, nullptr },
    { "SetParams", gmSetParams, nullptr },
    { "SetParentScale", gmSetNodeFlag<SpriteHierarchy::NODE_PARENT_SCALE>, nullptr },
    { "SetParentAngle", gmSetNodeFlag<SpriteHierarchy::NODE_PARENT_ANGLE>, nullptr },
    { "Name", gmRead<PushName>, nullptr },
    { "Pos", gmRead<PushPos>, nullptr },
    { "GetPosAbsoluteCurrent", gmRead<PushAbsolutePos>, nullptr },
    { "Color", gmRead<PushColor>, nullptr },
    { "Alpha", gmRead<PushAlpha>, nullptr },
    { "Angle", gmRead<PushAngle>, nullptr },
    { "Scale", gmRead<PushScale>, nullptr },
    { "Visible", gmRead<PushVisible>, nullptr },
    { "Sprite", gmRead<PushSprite>, nullptr },
    { "Node", gmNode, nullptr },
    { "AddNode", gmAddNode, nullptr },
    { "Update", gmAct<Update>, nullptr },
    { "Clear", gmAct<Clear>, nullptr },
    { "RemoveNode", gmRemoveNode, nullptr },
    { "Print", gmAct<Print>, nullptr },
    { "ReleaseSprites", gmAct<ReleaseSprites>, nullptr },
};
// clang-format on
template <> int StrongWrapper<SpriteHierarchy>::s_num_functions = int( std::size( s_type_functions ) );

namespace lumo2d
{
void RegisterSpriteHierarchy( gmMachine& machine )
{
    StrongWrapper<SpriteHierarchy>::Init( &machine );
}
} // namespace lumo2d
