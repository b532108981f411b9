// The script types "BufferedVertexCommandList" and "BufferedVertexCommandListBuilder";
// registered by RegisterBufferedVertex.

#include "display/BufferedVertexBinding.h"
#include "display/SharedScriptMethods.h"
#include "render/VramManagerBinding.h"
#include "script/support/ScriptCallError.h"
#include "terrain/PolygonTriangulatorBinding.h"

#include <iterator>

using lumo2d::BufferedVertexCommandList;
using lumo2d::BufferedVertexCommandListBuilder;
using lumo2d::NBufferedVertexArray;

namespace
{

// Defines a script method from one expression on self, with the type and the label filled in. The
// expression is variadic because the preprocessor would otherwise split it at a comma outside
// parentheses.
#define LIST_METHOD( function, ... )                                                                         \
    SELF_METHOD( function, BufferedVertexCommandList, "pointer", __VA_ARGS__ )
// The same for the builder. The expression may use thread as well as self, as the getters below do
// to push their result.
#define BUILDER_METHOD( function, ... )                                                                      \
    SELF_METHOD( function, BufferedVertexCommandListBuilder, "pointer", __VA_ARGS__ )

// [SECTION] BufferedVertexCommandList

LIST_METHOD( gmBufferedVertexCommandListClear, self->m_commands.clear() )
LIST_METHOD( gmBufferedVertexCommandListSize, thread->PushInt( int( self->m_commands.size() ) ) )

// list.AddCommandDirect( command ): appends the word count * 4096 + code * 16; a code that names
// no primitive is refused.
int gmBufferedVertexCommandListAddCommandDirect( gmThread* thread )
{
    SCRIPT_ARGS;
    BufferedVertexCommandList* self = lumo2d::ScriptSelf<BufferedVertexCommandList>( args, "pointer" );
    int command = 0;
    if ( self == nullptr || !args.integer( 0, "command", command ) )
        return GM_EXCEPTION;
    // Only the code is checked, not the count, because runs() clamps counts to the array when the
    // list is drawn. 24592 is 6 * 4096 + 1 * 16: six vertices with code 1. -4096 has count -1 and
    // code 0: every remaining vertex with code 0.
    const int code = BufferedVertexCommandList::codeOf( command );
    // codeOf masks to eight bits and so cannot be negative, which leaves only the upper bound to
    // test. The word 64 has code 4 and is refused.
    if ( code >= BufferedVertexCommandList::kPrimitiveCodes )
    {
        LogCallError( thread, "expecting param 0 (command) with a primitive code from 0 to %d, received %d",
                      BufferedVertexCommandList::kPrimitiveCodes - 1, code );
        return GM_EXCEPTION;
    }
    // The word is stored unchanged, including its low four bits, so GetCommand returns exactly
    // what was added.
    self->m_commands.push_back( { command } );
    return GM_OK;
}

// list.GetCommand( index )
int gmBufferedVertexCommandListGetCommand( gmThread* thread )
{
    SCRIPT_ARGS;
    const BufferedVertexCommandList* self = lumo2d::ScriptSelf<BufferedVertexCommandList>( args, "pointer" );
    int index = 0;
    // The bound is the current number of commands, so an empty list refuses every index. self is
    // tested first because the bound is read through it.
    if ( self == nullptr || !args.index( 0, "index", int( self->m_commands.size() ), index ) )
        return GM_EXCEPTION;
    thread->PushInt( self->m_commands[size_t( index )].command );
    return GM_OK;
}

// list.Render( array ): the runs of the words over the array.
int gmBufferedVertexCommandListRender( gmThread* thread )
{
    SCRIPT_ARGS;
    const BufferedVertexCommandList* self = lumo2d::ScriptSelf<BufferedVertexCommandList>( args, "pointer" );
    if ( self == nullptr )
        return GM_EXCEPTION;
    NBufferedVertexArray* array =
        args.object<NBufferedVertexArray>( 0, "ptr", "lumo2d::NBufferedVertexArray" );
    if ( array == nullptr )
        return GM_EXCEPTION;
    // render() returns quietly when the array has no vertex data or there is no GL context, so the
    // script gets GM_OK even though nothing was drawn.
    self->render( common::StrongHandle<NBufferedVertexArray>( array ) );
    return GM_OK;
}

// [SECTION] BufferedVertexCommandListBuilder

BUILDER_METHOD( gmBufferedVertexCommandListBuilderClear, self->clear() )
BUILDER_METHOD( gmBufferedVertexCommandListBuilderGetVertexCount, thread->PushInt( self->m_vertexCount ) )
BUILDER_METHOD( gmBufferedVertexCommandListBuilderGetVertexArray,
                thread->Push( gmVar_strongwrapper( thread->GetMachine(), self->m_vertexArray ) ) )
BUILDER_METHOD( gmBufferedVertexCommandListBuilderGetCommandList,
                thread->Push( gmVar_strongwrapper( thread->GetMachine(), self->m_commandList ) ) )
BUILDER_METHOD( gmBufferedVertexCommandListBuilderGetEntriesMergedCount,
                thread->PushInt( self->m_mergedCount ) )

// builder.AddPolygonTriangulator( polygon_triangulator, color ): 1 when the polygon joined the
// last entry, 0 when it started a new one.
int gmBufferedVertexCommandListBuilderAddPolygonTriangulator( gmThread* thread )
{
    SCRIPT_ARGS;
    BufferedVertexCommandListBuilder* self =
        lumo2d::ScriptSelf<BufferedVertexCommandListBuilder>( args, "pointer" );
    if ( self == nullptr )
        return GM_EXCEPTION;
    nimbus_misc::PolygonTriangulator* triangulator = args.object<nimbus_misc::PolygonTriangulator>(
        0, "polygon_triangulator", "nimbus_misc::PolygonTriangulator" );
    math::v4 colour{};
    // The colour is read only once the triangulator is valid, and the builder is touched only when
    // both are, so a wrong argument adds nothing.
    if ( triangulator == nullptr || !args.vector4( 1, "color", colour ) )
        return GM_EXCEPTION;
    const bool merged = self->addPolygonTriangulator(
        common::StrongHandle<nimbus_misc::PolygonTriangulator>( triangulator ), colour );
    // The outcome is pushed as an integer, so a script can add up the results to count its merged
    // polygons.
    thread->PushInt( merged ? 1 : 0 );
    return GM_OK;
}

// builder.Build( array, vram, flags ): the vertex count of the new outputs (array is not used).
int gmBufferedVertexCommandListBuilderBuild( gmThread* thread )
{
    SCRIPT_ARGS;
    BufferedVertexCommandListBuilder* self =
        lumo2d::ScriptSelf<BufferedVertexCommandListBuilder>( args, "pointer" );
    int arrayArgument = 0;
    // Although the value is not used, it has to be an integer, or the call raises the exception.
    // Parameters are read by position, so it also keeps vram at 1 and flags at 2.
    if ( self == nullptr || !args.integer( 0, "array", arrayArgument ) )
        return GM_EXCEPTION;
    zon::VramManager* vram = args.object<zon::VramManager>( 1, "vram", "zon::VramManager" );
    int flags = 0;
    // Last check before the build: a call with a wrong argument leaves the builder and its earlier
    // outputs as they were.
    if ( vram == nullptr || !args.integer( 2, "flags", flags ) )
        return GM_EXCEPTION;
    // Only the count is returned. The script fetches the outputs themselves with GetVertexArray
    // and GetCommandList, so Build has to be called before them.
    thread->PushInt( self->build( arrayArgument, common::StrongHandle<zon::VramManager>( vram ), flags ) );
    return GM_OK;
}

} // namespace

// Z.NewBufferedVertexCommandListBuilder( merge ): merge is true unless missing, null or 0.
template <> int StrongWrapper<BufferedVertexCommandListBuilder>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    // A handle owns the builder from its creation, so it stays alive while the script value is
    // made, and it is freed on return if nothing else holds it by then.
    const common::StrongHandle<BufferedVertexCommandListBuilder> builder(
        new BufferedVertexCommandListBuilder( args.flag( 0 ) ) );
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), builder ) );
    return GM_OK;
}

// gmfNew is not specialised for the list, whose constructor in Z takes no arguments; only the
// builder, with its merge flag, has its own above.
template <> const char* StrongWrapper<BufferedVertexCommandList>::s_name = "BufferedVertexCommandList";
// A new list method needs an entry here before scripts can call it.
template <>
gmFunctionEntry StrongWrapper<BufferedVertexCommandList>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( BufferedVertexCommandList ),
    { "Clear", gmBufferedVertexCommandListClear, nullptr },
    { "AddCommandDirect", gmBufferedVertexCommandListAddCommandDirect, nullptr },
    { "GetCommand", gmBufferedVertexCommandListGetCommand, nullptr },
    { "Size", gmBufferedVertexCommandListSize, nullptr },
    { "Render", gmBufferedVertexCommandListRender, nullptr },
};
// Stands after the table because std::size needs the finished array.
template <>
int StrongWrapper<BufferedVertexCommandList>::s_num_functions = int( std::size( s_type_functions ) );

template <>
const char* StrongWrapper<BufferedVertexCommandListBuilder>::s_name = "BufferedVertexCommandListBuilder";
// Clear and the getters come from the one-line macro above; AddPolygonTriangulator and Build are
// written out because they have arguments to check.
template <>
gmFunctionEntry StrongWrapper<BufferedVertexCommandListBuilder>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( BufferedVertexCommandListBuilder ),
    { "Clear", gmBufferedVertexCommandListBuilderClear, nullptr },
    { "AddPolygonTriangulator", gmBufferedVertexCommandListBuilderAddPolygonTriangulator, nullptr },
    { "Build", gmBufferedVertexCommandListBuilderBuild, nullptr },
    { "GetVertexCount", gmBufferedVertexCommandListBuilderGetVertexCount, nullptr },
    { "GetVertexArray", gmBufferedVertexCommandListBuilderGetVertexArray, nullptr },
    { "GetCommandList", gmBufferedVertexCommandListBuilderGetCommandList, nullptr },
    { "GetEntriesMergedCount", gmBufferedVertexCommandListBuilderGetEntriesMergedCount, nullptr },
};
template <>
int StrongWrapper<BufferedVertexCommandListBuilder>::s_num_functions = int( std::size( s_type_functions ) );

namespace lumo2d
{

void RegisterBufferedVertexCommandLists( gmMachine& machine )
{
    // The list type is registered before the builder, whose GetCommandList hands lists to scripts.
    // RegisterBufferedVertex calls this last, once the vertex array type that GetVertexArray
    // returns and Render accepts is registered too.
    StrongWrapper<BufferedVertexCommandList>::Init( &machine );
    StrongWrapper<BufferedVertexCommandListBuilder>::Init( &machine );
}

} // namespace lumo2d
