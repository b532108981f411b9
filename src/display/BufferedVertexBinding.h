#pragma once
// The script types of the prebuilt meshes: "BufferedVertexInfo" (Z.NewBufferedVertexInfo(), a
// mesh's render state and its pairs of vertex array and command list), "BufferedVertex"
// (Z.NewBufferedVertex( info, mng ), a mesh placed and coloured, with a palette of 8 colours),
// "BufferedVertexCommandList" (Z.NewBufferedVertexCommandList()) and
// "BufferedVertexCommandListBuilder" (Z.NewBufferedVertexCommandListBuilder( merge )). Every
// argument is checked: a wrong type, an index outside what it indexes (palette colour 0..7,
// texture unit 0..4, vector constant 0..3, pair, command), a command word of no primitive or a
// link that would make an info chain a cycle logs an error and raises the script exception with
// nothing changed; SetParams sets its arguments in order and stops at the first wrong one. The
// vector4 and array libraries and the script types SpriteMng, Texture, VertexProgram,
// FragmentProgram, VramManager and PolygonTriangulator are bound by others.

#include "display/BufferedVertex.h"
#include "display/BufferedVertexCommandList.h"
#include "display/BufferedVertexCommandListBuilder.h"
#include "display/BufferedVertexInfo.h"
#include "script/support/StrongWrapper.h"

template <> int StrongWrapper<lumo2d::BufferedVertex>::gmfNew( gmThread* thread );
template <> int StrongWrapper<lumo2d::BufferedVertexCommandListBuilder>::gmfNew( gmThread* thread );

namespace lumo2d
{
// Registers NBufferedVertexArray, BufferedVertexInfo, BufferedVertex, BufferedVertexCommandList
// and BufferedVertexCommandListBuilder in that order, with their constructors in Z.
void RegisterBufferedVertex( gmMachine& machine );
// The BufferedVertexInfo part of RegisterBufferedVertex.
void RegisterBufferedVertexInfo( gmMachine& machine );
// The BufferedVertexCommandList and BufferedVertexCommandListBuilder part.
void RegisterBufferedVertexCommandLists( gmMachine& machine );
} // namespace lumo2d
