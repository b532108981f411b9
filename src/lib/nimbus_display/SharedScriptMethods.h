#pragma once
// What the script methods shared by several display script types need: the native class name
// each type's `this` message gives; BOUND_METHOD, which makes the bound function of one type
// from one call of a shared method, with the argument checks (line and signature) of its own;
// and SELF_METHOD for the methods that check nothing but `this`.

#include "lib/misc/ScriptArgs.h"

namespace lumo2d
{

class BufferedVertex;
class BufferedVertexCommandList;
class BufferedVertexCommandListBuilder;
class BufferedVertexInfo;
class Sprite2D;
class SpriteGroup;
class SpriteInfo;

// The class a wrong `this` is reported as not being.
template <class T> constexpr const char* kScriptClassName = nullptr;
template <> inline constexpr const char* kScriptClassName<Sprite2D> = "lumo2d::Sprite2D";
template <> inline constexpr const char* kScriptClassName<SpriteGroup> = "lumo2d::SpriteGroup";
template <> inline constexpr const char* kScriptClassName<SpriteInfo> = "lumo2d::SpriteInfo";
template <> inline constexpr const char* kScriptClassName<BufferedVertex> = "lumo2d::BufferedVertex";
template <> inline constexpr const char* kScriptClassName<BufferedVertexInfo> = "lumo2d::BufferedVertexInfo";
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
