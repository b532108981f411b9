#pragma once
// The script type "ScriptValueSerializer": Z.NewScriptValueSerializer makes one; its methods are
// the binding template's four, then Serialize (one argument: read a value from a streamer; two
// or more: write the second to it), Map and Clear. A damaged stream or a value that cannot be
// written raises the script exception with the reason. A serializer's script object holds the
// objects its codes name, so the collector keeps them while the codes exist.

#include "host/ScriptValueSerializer.h"
#include "script/support/StrongWrapper.h"

// Fills the serializer factory's defaults and the N-buffered vertex array's reader and writer,
// and registers the type and its constructor in the table Z. The vector4 and array libraries and
// the types "BinaryStreamer", "VramManager" and "NBufferedVertexArray" must be registered first.
void gm_serializer_init( gmMachine& machine );
