// The script type "BufferedVertexInfo"; registered by RegisterBufferedVertex.

#include "display/BufferedVertexBinding.h"
#include "display/SimpleBindableBinding.h"
#include "script/support/ScriptCallError.h"

#include <iterator>

using lumo2d::BindableObject;
using lumo2d::BufferedVertexCommandList;
using lumo2d::BufferedVertexInfo;
using lumo2d::NBufferedVertexArray;
using lumo2d::ScriptSelf;

namespace
{

using namespace lumo2d::bindable_methods;

using Buffer = BufferedVertexInfo::BufferedVertexInfoBuffer;

// Makes a script method out of one expression that can use self and thread. The variable arguments
// let that expression contain commas.
#define INFO_METHOD( function, ... ) SELF_METHOD( function, BufferedVertexInfo, "pointer", __VA_ARGS__ )

// [SECTION] Render state

BOUND_METHOD( gmBufferedVertexInfoClone, Clone<BufferedVertexInfo>( thread, args ) )
BOUND_METHOD( gmBufferedVertexInfoSetTexture, SetTexture<BufferedVertexInfo>( thread, args ) )
BOUND_METHOD( gmBufferedVertexInfoGetTexture, GetTexture<BufferedVertexInfo>( thread, args ) )
BOUND_METHOD( gmBufferedVertexInfoSetVertVec, SetVertVec<BufferedVertexInfo>( thread, args ) )
BOUND_METHOD( gmBufferedVertexInfoSetFragVec, SetFragVec<BufferedVertexInfo>( thread, args ) )
BOUND_METHOD( gmBufferedVertexInfoBlendColor, BlendColor<BufferedVertexInfo>( thread, args ) )
BOUND_METHOD( gmBufferedVertexInfoBlendMode, BlendMode<BufferedVertexInfo>( thread, args ) )
BOUND_METHOD( gmBufferedVertexInfoBlendEq, BlendEq<BufferedVertexInfo>( thread, args ) )
BOUND_METHOD( gmBufferedVertexInfoPolygonOffset, PolygonOffset<BufferedVertexInfo>( thread, args ) )
BOUND_METHOD( gmBufferedVertexInfoDepthTest, DepthTest<BufferedVertexInfo>( thread, args ) )
BOUND_METHOD( gmBufferedVertexInfoGetDepthTest, GetDepthTest<BufferedVertexInfo>( thread, args ) )
BOUND_METHOD( gmBufferedVertexInfoDepthFunc, DepthFunc<BufferedVertexInfo>( thread, args ) )
BOUND_METHOD( gmBufferedVertexInfoAlphaTest, AlphaTest<BufferedVertexInfo>( thread, args ) )
BOUND_METHOD( gmBufferedVertexInfoAlphaFunc, AlphaFunc<BufferedVertexInfo>( thread, args ) )
BOUND_METHOD( gmBufferedVertexInfoLineSmooth,
              SetFlag<BufferedVertexInfo, &BufferedVertexInfo::m_lineSmooth>( thread, args ) )
BOUND_METHOD( gmBufferedVertexInfoSetVertBin, SetVertBin<BufferedVertexInfo>( thread, args ) )
BOUND_METHOD( gmBufferedVertexInfoSetFragBin, SetFragBin<BufferedVertexInfo>( thread, args ) )
// info.SetMergeable( flag ): meshes made on the info from now on are static.
BOUND_METHOD( gmBufferedVertexInfoSetMergeable,
              SetFlag<BufferedVertexInfo, &BufferedVertexInfo::m_mergeable>( thread, args ) )
BOUND_METHOD( gmBufferedVertexInfoGetMergeable,
              GetInteger<BufferedVertexInfo, &BufferedVertexInfo::m_mergeable>( thread, args ) )
// info.SetRenderMode( name ): the primitive of pairs without a command list.
BOUND_METHOD(
    gmBufferedVertexInfoSetRenderMode,
    SetNamed<BufferedVertexInfo, zon::StringToPrimitives, &BufferedVertexInfo::m_renderMode>( thread, args ) )

// [SECTION] Pairs of vertex array and command list

INFO_METHOD( gmBufferedVertexInfoRemoveAllVertexBuffers, self->removeAllVertexBuffers() )
INFO_METHOD( gmBufferedVertexInfoAddVertexBuffer, thread->PushInt( self->addVertexBuffer() ) )
INFO_METHOD( gmBufferedVertexInfoGetFrameCount, thread->PushInt( int( self->m_buffers.size() ) ) )

// The pair of argument 0; null after logging when there is no such pair.
Buffer* Pair( const ScriptArgs& args, BufferedVertexInfo& info )
{
    // The upper bound is the present number of pairs, so an info without pairs refuses every
    // index.
    int index = 0;
    if ( !args.index( 0, "index", int( info.m_buffers.size() ), index ) )
        return nullptr;
    // Points into the vector, so it holds only until a pair is added or the pairs are removed. The
    // callers use it at once and do not keep it.
    return &info.m_buffers[size_t( index )];
}

// info.Set<Part>( index, object ): the part of the pair held in Field, an object of type T named
// className in the message.
template <class T, auto Field> int SetPairPart( const ScriptArgs& args, const char* className )
{
    BufferedVertexInfo* self = ScriptSelf<BufferedVertexInfo>( args );
    // Pair needs a real info to read the number of pairs from, so it is called only once self is
    // known to be there.
    Buffer* pair = self != nullptr ? Pair( args, *self ) : nullptr;
    if ( pair == nullptr )
        return GM_EXCEPTION;
    // Checked before the pair is touched, so a wrong object leaves the old part in place. A null
    // result is an error, which means a script can replace a part this way but not clear it.
    T* part = args.object<T>( 1, "ptr", className );
    if ( part == nullptr )
        return GM_EXCEPTION;
    // Field is a pointer to a member of Buffer, fixed at compile time, and its handle type must be
    // the one for T. The pair gets a handle of its own, and the assignment drops the one it held
    // before.
    pair->*Field = common::StrongHandle<T>( part );
    return GM_OK;
}

// info.Get<Part>( index ): the part of the pair held in Field, or null.
template <auto Field> int GetPairPart( gmThread* thread, const ScriptArgs& args )
{
    BufferedVertexInfo* self = ScriptSelf<BufferedVertexInfo>( args );
    const Buffer* pair = self != nullptr ? Pair( args, *self ) : nullptr;
    if ( pair == nullptr )
        return GM_EXCEPTION;
    // Needs no type argument, because the handle type follows from the member Field points to. A
    // pair fresh from AddVertexBuffer has both parts null until they are set.
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), pair->*Field ) );
    return GM_OK;
}

// The template arguments choose the type and the member; the string only names the class in the
// error message, so the two have to be kept in step by hand.
BOUND_METHOD( gmBufferedVertexInfoSetVertexBufferArray,
              SetPairPart<NBufferedVertexArray, &Buffer::array>( args, "lumo2d::NBufferedVertexArray" ) )
BOUND_METHOD( gmBufferedVertexInfoGetVertexBufferArray, GetPairPart<&Buffer::array>( thread, args ) )
BOUND_METHOD( gmBufferedVertexInfoSetVertexBufferCommandList,
              SetPairPart<BufferedVertexCommandList, &Buffer::command_list>(
                  args, "lumo2d::BufferedVertexCommandList" ) )
BOUND_METHOD( gmBufferedVertexInfoGetVertexBufferCommandList,
              GetPairPart<&Buffer::command_list>( thread, args ) )

// info.GetBoundingBox( frame ): the box ( min x, min y, width, height ) of the array of pair
// frame when frame is an int, else of pair 0.
int gmBufferedVertexInfoGetBoundingBox( gmThread* thread )
{
    SCRIPT_ARGS;
    const BufferedVertexInfo* self = ScriptSelf<BufferedVertexInfo>( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    int frame = 0;
    // Only an int selects a frame. Anything else, a missing argument or the float 1.0 included, is
    // not an error and reads pair 0.
    if ( thread->ParamType( 0 ) == GM_INT )
    {
        if ( !args.index( 0, "frame", int( self->m_buffers.size() ), frame ) )
            return GM_EXCEPTION;
    }
    else if ( self->m_buffers.empty() )
    {
        // Needed only on this path: args.index refuses every index when there are no pairs, but
        // here frame stays 0 without having been checked against the vector.
        LogCallError( thread, "the info has no vertex buffer" );
        return GM_EXCEPTION;
    }
    const NBufferedVertexArray* array = self->m_buffers[size_t( frame )].array.get();
    if ( array == nullptr )
    {
        // A pair can exist without an array, for example right after AddVertexBuffer, and then
        // there is no box to return.
        LogCallError( thread, "vertex buffer %d has no array", frame );
        return GM_EXCEPTION;
    }
    const math::v4& box = array->getBoundingBox();
    thread->PushUser( gmVector4Alloc( thread, box.x, box.y, box.z, box.w ) );
    return GM_OK;
}

// [SECTION] Chains of infos
// Each link is refused when it would make an info follow itself: a manager walks a drawable's
// chain to its end.

// True when target is first or later in the chain from first.
bool InChain( const BindableObject* first, const BindableObject* target )
{
    // A null first gives false at once. The walk ends only because chains have no cycles, which is
    // the rule the link functions below keep by asking here before they change anything.
    for ( const BindableObject* bindable = first; bindable != nullptr;
          bindable = bindable->getNextBindable() )
        if ( bindable == target )
            return true;
    return false;
}

// The chain may hold other kinds of bindable. The cast turns such a follower into null, so null
// here means that no info comes next, not that the chain has ended.
INFO_METHOD( gmBufferedVertexInfoGetNextInfo,
             thread->Push(
                 gmVar_strongwrapper( thread->GetMachine(),
                                      common::StrongHandle<BufferedVertexInfo>(
                                          dynamic_cast<BufferedVertexInfo*>( self->getNextBindable() ) ) ) ) )

// AddInfoBottom: other follows the last info of this chain.
bool LinkAtBottom( BufferedVertexInfo& self, BufferedVertexInfo* other )
{
    // The end of this chain is the one place where the new link is made, so it is also what other
    // must not lead to. In A -> B -> C, adding B is refused because B leads to C. Adding D -> E
    // gives A -> B -> C -> D -> E, with the followers of other coming along.
    BindableObject* last = &self;
    while ( last->getNextBindable() != nullptr )
        last = last->getNextBindable();
    if ( InChain( other, last ) )
        return false;
    last->setNextBindable( other );
    return true;
}

// AddInfoTop: this info takes over what followed other, and other leads:
// other -> this -> other's former next.
bool LinkAtTop( BufferedVertexInfo& self, BufferedVertexInfo* other )
{
    // Read before any link changes, since other's next is overwritten below.
    BindableObject* formerNext = other->getNextBindable();
    // Self must not be reachable from what it is about to lead to. With P -> Q -> S, putting P on
    // top of S is refused, because S would then lead to Q and Q back to S. The same test refuses
    // it when S already follows P directly.
    if ( other == &self || InChain( formerNext, &self ) )
        return false;
    // Self takes over the former next while other still leads to it, so it stays linked
    // throughout. What followed self before is replaced: S -> T with P -> Q on top becomes P -> S
    // -> Q, and T is no longer reached from S.
    self.setNextBindable( formerNext );
    other->setNextBindable( &self );
    return true;
}

// SetNextInfo: other follows this info; null ends the chain here.
bool LinkNext( BufferedVertexInfo& self, BufferedVertexInfo* other )
{
    // Linking an info to itself is refused too, because the search starts with other. A null other
    // finds nothing and passes, which is how the chain gets cut. A former follower is replaced,
    // not moved behind other.
    if ( InChain( other, &self ) )
        return false;
    self.setNextBindable( other );
    return true;
}

// info.<method>( other ): Link with the info argument 0 (or null, when NullAllowed); a link Link
// refuses would close a cycle.
template <bool ( *Link )( BufferedVertexInfo&, BufferedVertexInfo* ), bool NullAllowed>
int LinkInfos( gmThread* thread, const ScriptArgs& args, const char* name )
{
    // Link is a template argument, so each script method gets its own instance with the same
    // checks and messages. The link functions return false only for a cycle and change nothing
    // then.
    BufferedVertexInfo* self = ScriptSelf<BufferedVertexInfo>( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    BufferedVertexInfo* other = nullptr;
    // When null is not allowed it goes through the object check like a wrong type and ends as an
    // error. LinkAtTop depends on this, as it uses other without testing it.
    if ( !NullAllowed || thread->ParamType( 0 ) != GM_NULL )
    {
        other = args.object<BufferedVertexInfo>( 0, name, "lumo2d::BufferedVertexInfo" );
        if ( other == nullptr )
            return GM_EXCEPTION;
    }
    if ( !Link( *self, other ) )
    {
        LogCallError( thread, "param 0 (%s): the link would make the chain of infos a cycle", name );
        return GM_EXCEPTION;
    }
    return GM_OK;
}

// Adding at either end needs a real info, while SetNextInfo accepts null to end the chain. The
// last argument is the parameter name shown in the error messages.
BOUND_METHOD( gmBufferedVertexInfoAddInfoBottom,
              LinkInfos<LinkAtBottom, false>( thread, args, "info_to_add" ) )
BOUND_METHOD( gmBufferedVertexInfoAddInfoTop, LinkInfos<LinkAtTop, false>( thread, args, "info_to_add" ) )
BOUND_METHOD( gmBufferedVertexInfoSetNextInfo, LinkInfos<LinkNext, true>( thread, args, "info_to_set" ) )

} // namespace

template <> const char* StrongWrapper<BufferedVertexInfo>::s_name = "BufferedVertexInfo";
// Scripts find a method by the string in its row, so renaming a C++ function changes nothing for
// them, while changing a string breaks the scripts that call it. A method bound above stays out of
// reach until it has a row here.
template <>
gmFunctionEntry StrongWrapper<BufferedVertexInfo>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( BufferedVertexInfo ),
    { "Clone", gmBufferedVertexInfoClone, nullptr },
    { "SetTexture", gmBufferedVertexInfoSetTexture, nullptr },
    { "GetTexture", gmBufferedVertexInfoGetTexture, nullptr },
    { "SetVertVec", gmBufferedVertexInfoSetVertVec, nullptr },
    { "SetFragVec", gmBufferedVertexInfoSetFragVec, nullptr },
    { "BlendColor", gmBufferedVertexInfoBlendColor, nullptr },
    { "BlendMode", gmBufferedVertexInfoBlendMode, nullptr },
    { "BlendEq", gmBufferedVertexInfoBlendEq, nullptr },
    { "PolygonOffset", gmBufferedVertexInfoPolygonOffset, nullptr },
    { "DepthTest", gmBufferedVertexInfoDepthTest, nullptr },
    { "GetDepthTest", gmBufferedVertexInfoGetDepthTest, nullptr },
    { "DepthFunc", gmBufferedVertexInfoDepthFunc, nullptr },
    { "AlphaTest", gmBufferedVertexInfoAlphaTest, nullptr },
    { "AlphaFunc", gmBufferedVertexInfoAlphaFunc, nullptr },
    { "LineSmooth", gmBufferedVertexInfoLineSmooth, nullptr },
    { "SetVertBin", gmBufferedVertexInfoSetVertBin, nullptr },
    { "SetFragBin", gmBufferedVertexInfoSetFragBin, nullptr },
    { "SetMergeable", gmBufferedVertexInfoSetMergeable, nullptr },
    { "GetMergeable", gmBufferedVertexInfoGetMergeable, nullptr },
    { "RemoveAllVertexBuffers", gmBufferedVertexInfoRemoveAllVertexBuffers, nullptr },
    { "AddVertexBuffer", gmBufferedVertexInfoAddVertexBuffer, nullptr },
    { "SetVertexBufferArray", gmBufferedVertexInfoSetVertexBufferArray, nullptr },
    { "GetVertexBufferArray", gmBufferedVertexInfoGetVertexBufferArray, nullptr },
    { "SetVertexBufferCommandList", gmBufferedVertexInfoSetVertexBufferCommandList, nullptr },
    { "GetVertexBufferCommandList", gmBufferedVertexInfoGetVertexBufferCommandList, nullptr },
    { "SetRenderMode", gmBufferedVertexInfoSetRenderMode, nullptr },
    { "GetFrameCount", gmBufferedVertexInfoGetFrameCount, nullptr },
    { "GetBoundingBox", gmBufferedVertexInfoGetBoundingBox, nullptr },
    { "GetNextInfo", gmBufferedVertexInfoGetNextInfo, nullptr },
    { "AddInfoBottom", gmBufferedVertexInfoAddInfoBottom, nullptr },
    { "AddInfoTop", gmBufferedVertexInfoAddInfoTop, nullptr },
    { "SetNextInfo", gmBufferedVertexInfoSetNextInfo, nullptr },
};
// Counted from the table, so a new row needs no number changed. It has to stand below the table,
// whose length is known only from its definition.
template <> int StrongWrapper<BufferedVertexInfo>::s_num_functions = int( std::size( s_type_functions ) );

namespace lumo2d
{

void RegisterBufferedVertexInfo( gmMachine& machine )
{
    StrongWrapper<BufferedVertexInfo>::Init( &machine );
}

} // namespace lumo2d
