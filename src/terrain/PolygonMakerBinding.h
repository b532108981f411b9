#pragma once
// The script types "PolygonMakerMesh" and "PolygonMakerCollisionContext" and
// Z.PolygonMakerStrokePatternToPolygon. The Polygon2d, PolygonTriangulator and Polygon2dWalker
// types, and the vector4 and array libraries, must be bound first.
//
// Z.NewPolygonMakerMesh( shape, colour [, wall table [, layer table [, clippable int]]] ) makes a
// mesh of a copy of the Polygon2d shape; the tables are kept when they are tables, clippable is
// true unless an int 0 is given. Z.NewPolygonMakerCollisionContext( table of arrays ) makes a
// context. Methods taking a mesh select refuse values outside 0..3; before any overlap they push
// nothing, do nothing or give 0. Z.PolygonMakerStrokePatternToPolygon( layer, stroke, pattern
// array, out Polygon2d ) fills out and gives 1.

class gmMachine;

namespace tidewell
{

// Registers the two types with their constructors, then the stroke-pattern function.
void InitPolygonMaker( gmMachine& machine );

} // namespace tidewell
