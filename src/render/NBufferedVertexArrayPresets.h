/*
 * Pairs each vertex layout with a C++ record and an array class that accepts only that record. The
 * structs describe the bytes of one vertex, the size checks pin them down, and the macro derives
 * one class per layout from the shared template. The script binding uses the same structs to copy
 * records out of the store, so their member order and sizes are part of the data format.
 */
#pragma once
// Vertex arrays fixed to one preset, with the record type their store holds: four-float
// positions, then colours of four floats or four halves, then four-float texture coordinates.

#include "render/NBufferedVertexArray.h"
#include "render/zon/HalfFloat.h"

#include <utility>

namespace lumo2d
{

namespace n_buffered_vertex_array_internal
{

// In all these records the member names matter as well: the binding tests for `col` and `tex` by
// name to decide which fields a layout has.
struct DATA_POSITION_4F
{
    math::v4 pos;
};
struct DATA_POSITION_4F_COLOR_4F
{
    math::v4 pos;
    math::v4 col;
};
struct DATA_POSITION_4F_COLOR_4H
{
    math::v4 pos;
    // Four halves take 8 bytes where four floats take 16, hence a record of 16 + 8 = 24 bytes.
    zon::halfv4 col;
};
struct DATA_POSITION_4F_TEXCOORD0_4F
{
    math::v4 pos;
    math::v4 tex;
};
struct DATA_POSITION_4F_COLOR_4F_TEXCOORD0_4F
{
    math::v4 pos;
    math::v4 col;
    math::v4 tex;
};
struct DATA_POSITION_4F_COLOR_4H_TEXCOORD0_4F
{
    math::v4 pos;
    zon::halfv4 col;
    // Starts at byte 24, directly after the halves.
    math::v4 tex;
};

// Guards against padding. If math::v4 were aligned to 16 bytes, the two records with half colours
// would grow from 24 to 32 and from 40 to 48 bytes, and the stride would no longer match the
// packed layout.
static_assert( sizeof( DATA_POSITION_4F ) == 16 && sizeof( DATA_POSITION_4F_COLOR_4F ) == 32 &&
               sizeof( DATA_POSITION_4F_COLOR_4H ) == 24 && sizeof( DATA_POSITION_4F_TEXCOORD0_4F ) == 32 &&
               sizeof( DATA_POSITION_4F_COLOR_4F_TEXCOORD0_4F ) == 48 &&
               sizeof( DATA_POSITION_4F_COLOR_4H_TEXCOORD0_4F ) == 40 );

} // namespace n_buffered_vertex_array_internal

// A vertex array of preset P whose records are Record.
template <zon::VertexArraySpec::AttribPreset P, class Record>
class NBufferedVertexArray_PRESET : public NBufferedVertexArray
{
public:
    using RecordType = Record;

    // The first argument is not used.
    NBufferedVertexArray_PRESET( int ringSize, int capacity, common::StrongHandle<zon::VramManager> vram,
                                 zon::Caps usage )
        : NBufferedVertexArray( ringSize, capacity, std::move( vram ), P, usage )
    {
    }

    // Hides the base class's pushBack, so a call on this class with the record of another layout
    // does not compile.
    bool pushBack( const Record& record ) { return NBufferedVertexArray::pushBack( record ); }
};

// NAME is pasted into the class name, the preset and the DATA_ struct, so the three must be
// spelled alike. The constructor is inherited, and the semicolon comes from the place of use.
#define LUMO2D_N_BUFFERED_VERTEX_ARRAY( NAME )                                                               \
    class NBufferedVertexArray_##NAME                                                                        \
        : public NBufferedVertexArray_PRESET<zon::VertexArraySpec::NAME,                                     \
                                             n_buffered_vertex_array_internal::DATA_##NAME>                  \
    {                                                                                                        \
    public:                                                                                                  \
        using NBufferedVertexArray_PRESET::NBufferedVertexArray_PRESET;                                      \
    }

LUMO2D_N_BUFFERED_VERTEX_ARRAY( POSITION_4F );
LUMO2D_N_BUFFERED_VERTEX_ARRAY( POSITION_4F_COLOR_4F );
LUMO2D_N_BUFFERED_VERTEX_ARRAY( POSITION_4F_COLOR_4H );
LUMO2D_N_BUFFERED_VERTEX_ARRAY( POSITION_4F_TEXCOORD0_4F );
LUMO2D_N_BUFFERED_VERTEX_ARRAY( POSITION_4F_COLOR_4F_TEXCOORD0_4F );
LUMO2D_N_BUFFERED_VERTEX_ARRAY( POSITION_4F_COLOR_4H_TEXCOORD0_4F );

#undef LUMO2D_N_BUFFERED_VERTEX_ARRAY

} // namespace lumo2d
