#pragma once
// What the script methods shared by several display script types need: the native class name
// each type's `this` message gives; BOUND_METHOD, which makes the bound function of one type
// from one call of a shared method, with argument checks of its own;
// and SELF_METHOD for the methods that check nothing but `this`.

#include "script/support/ScriptArgs.h"

#include <type_traits>

namespace lumo2d
{

class BufferedVertex;
class BufferedVertexCommandList;
class BufferedVertexCommandListBuilder;
class BufferedVertexInfo;
class FontInfo;
class Sprite2D;
class SpriteGroup;
class SpriteInfo;
class VaFont;

// The class a wrong `this` is reported as not being.
template <class T> constexpr const char* kScriptClassName = nullptr;
template <> inline constexpr const char* kScriptClassName<Sprite2D> = "lumo2d::Sprite2D";
template <> inline constexpr const char* kScriptClassName<SpriteGroup> = "lumo2d::SpriteGroup";
template <> inline constexpr const char* kScriptClassName<SpriteInfo> = "lumo2d::SpriteInfo";
template <> inline constexpr const char* kScriptClassName<BufferedVertex> = "lumo2d::BufferedVertex";
template <> inline constexpr const char* kScriptClassName<BufferedVertexInfo> = "lumo2d::BufferedVertexInfo";
template <> inline constexpr const char* kScriptClassName<FontInfo> = "lumo2d::FontInfo";
template <> inline constexpr const char* kScriptClassName<VaFont> = "lumo2d::VaFont";
template <>
inline constexpr const char* kScriptClassName<BufferedVertexCommandList> =
    "lumo2d::BufferedVertexCommandList";
template <>
inline constexpr const char* kScriptClassName<BufferedVertexCommandListBuilder> =
    "lumo2d::BufferedVertexCommandListBuilder";

// `this` as a T, checked with label.
template <class T> T* ScriptSelf( const ScriptArgs& args, const char* label = "pointer" )
{
    return args.self<T>( kScriptClassName<T>, label );
}

// Which a method checks first: `this` or its arguments. Checked arguments first, a call wrong in
// both respects reports the argument.
enum class CheckOrder
{
    SelfFirst,
    ArgumentsFirst,
};

// The mesh types check the values of SetDepth, SetVertVec, SetFragVec, BlendColor and
// PolygonOffset before `this`.
template <class T>
constexpr CheckOrder kValueCheckOrder =
    std::is_same_v<T, BufferedVertex> || std::is_same_v<T, BufferedVertexInfo> ? CheckOrder::ArgumentsFirst
                                                                               : CheckOrder::SelfFirst;

// `this` as a T, checked with label, and the arguments, checked by check, in the given order;
// null when either fails.
template <class T, class Check>
T* ScriptSelfAndArguments( const ScriptArgs& args, const char* label, CheckOrder order, Check&& check )
{
    if ( order == CheckOrder::ArgumentsFirst )
        return check() ? ScriptSelf<T>( args, label ) : nullptr;
    T* self = ScriptSelf<T>( args, label );
    return self != nullptr && check() ? self : nullptr;
}

} // namespace lumo2d

// int function( gmThread* thread ) answering the expression, in which thread and args (the
// checks of this function) are in scope.
#define BOUND_METHOD( function, ... )                                                                        \
    int function( gmThread* thread )                                                                         \
    {                                                                                                        \
        SCRIPT_ARGS;                                                                                         \
        return __VA_ARGS__;                                                                                  \
    }

// A method whose body needs no argument check: `this` is checked as a Self with label, then the
// body runs with self in scope and the method answers GM_OK.
#define SELF_METHOD( function, Self, label, ... )                                                            \
    int function( gmThread* thread )                                                                         \
    {                                                                                                        \
        SCRIPT_ARGS;                                                                                         \
        Self* self = lumo2d::ScriptSelf<Self>( args, label );                                                \
        if ( self == nullptr )                                                                               \
            return GM_EXCEPTION;                                                                             \
        __VA_ARGS__;                                                                                         \
        return GM_OK;                                                                                        \
    }
