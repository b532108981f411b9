/*
 * Exposes the value serializer to scripts as a wrapped type with Serialize, Map and Clear. Those
 * functions recover the C++ object from the call's "this", hand the work to it and turn a failure
 * into a script exception with a logged reason. Codes given out by Map or Serialize live in the
 * serializer, so the collector's trace has to report the objects behind them. gm_serializer_init
 * fills the shared factory before it registers the type.
 */
#include "host/ScriptValueSerializerBinding.h"

#include "host/ScriptValueSerializerVertexArray.h"
#include "render/NBufferedVertexArrayBinding.h"
#include "script/support/BinaryStreamerBinding.h"
#include "script/support/ScriptCallError.h"

#include <iterator>

using nimbus_misc::BinaryStreamer;
using nimbus_misc::ScriptValueSerializer;

namespace
{

const char kClassName[] = "nimbus_misc::ScriptValueSerializer";

// The collector's trace: the objects that the codes name stay alive with the serializer.
bool gmGCTraceScriptValueSerializer( gmMachine*, gmUserObject* object, gmGarbageCollector* collector, int,
                                     int& workDone )
{
    const ScriptValueSerializer* serializer = static_cast<const ScriptValueSerializer*>( object->m_user );
    // One unit stands for the serializer's own object, and trace() adds its own count. An object
    // whose pointer is null costs just the one unit.
    workDone += 1 + ( serializer != nullptr ? serializer->trace( collector ) : 0 );
    return true;
}

} // namespace

// Serialize( streamer ) reads a value; Serialize( streamer, value ) writes one.
static int gmScriptValueSerializerSerialize( gmThread* thread )
{
    ScriptValueSerializer* self = StrongWrapper<ScriptValueSerializer>::GetThis( thread, kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // The number of arguments picks the direction, not their values, so Serialize( streamer, null
    // ) still writes a null.
    const bool writing = thread->GetNumParams() >= 2;
    BinaryStreamer* streamer = StrongWrapper<BinaryStreamer>::GetParam(
        thread, 0, writing ? "output" : "input", "nimbus_misc::BinaryStreamer" );
    if ( streamer == nullptr )
        return GM_EXCEPTION;
    gmMachine& machine = *thread->GetMachine();
    if ( writing )
        self->write( machine, thread->Param( 1 ), *streamer );
    else
        thread->Push( self->read( machine, *streamer ) );
    // Neither direction returns a status; error() carries the reason and is null after success, so
    // it must be tested after both.
    if ( self->error() == nullptr )
        return GM_OK;
    LogCallError( thread, "%s", self->error() );
    return GM_EXCEPTION;
}

// Map( value ): the value's new code; 0 for a value that has no identity.
static int gmScriptValueSerializerMap( gmThread* thread )
{
    ScriptValueSerializer* self = StrongWrapper<ScriptValueSerializer>::GetThis( thread, kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    const int code = self->mapPtr( thread->Param( 0 ) );
    // Code 0 is a valid answer for a value without identity, so only a negative code means that
    // the codes have run out.
    if ( code < 0 )
    {
        LogCallError( thread, "more than %d shared objects", ScriptValueSerializer::kLastCode );
        return GM_EXCEPTION;
    }
    thread->PushInt( code );
    return GM_OK;
}

static int gmScriptValueSerializerClear( gmThread* thread )
{
    ScriptValueSerializer* self = StrongWrapper<ScriptValueSerializer>::GetThis( thread, kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    self->clear( *thread->GetMachine() );
    return GM_OK;
}

template <> const char* StrongWrapper<ScriptValueSerializer>::s_name = "ScriptValueSerializer";
template <>
gmFunctionEntry StrongWrapper<ScriptValueSerializer>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( ScriptValueSerializer ),
    { "Serialize", gmScriptValueSerializerSerialize, nullptr },
    { "Map", gmScriptValueSerializerMap, nullptr },
    { "Clear", gmScriptValueSerializerClear, nullptr },
};
// Taken from the table itself, so a new entry above needs no second edit.
template <> int StrongWrapper<ScriptValueSerializer>::s_num_functions = int( std::size( s_type_functions ) );

void gm_serializer_init( gmMachine& machine )
{
    nimbus_misc::g_gm_serializer_factory.registerDefaults();
    // The render layer's N-buffered vertex array, under its own type id when it is bound.
    const int vertexArrayType = StrongWrapper<lumo2d::NBufferedVertexArray>::s_type_id;
    // Script user types start at GM_USER, so a smaller id means the vertex array's binding has not
    // been registered and there is no id to file its reader and writer under.
    if ( vertexArrayType >= GM_USER )
    {
        nimbus_misc::g_gm_serializer_factory.registerReader( vertexArrayType,
                                                             &nimbus_misc::ReadNBufferedVertexArray );
        nimbus_misc::g_gm_serializer_factory.registerWriter( vertexArrayType,
                                                             &nimbus_misc::WriteNBufferedVertexArray );
    }
    StrongWrapper<ScriptValueSerializer>::Init( &machine, gmGCTraceScriptValueSerializer );
}
