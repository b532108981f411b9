#pragma once
// The script library Collada: Collada.GetObjects( file, n, vram, palette, scale [, flags] )
// imports a COLLADA file (y flipped) and returns an array with one table per scene node
// (children before their parent): "name", "type" ("SPLINE", "MESH" or "LOCATOR"), "pos" and
// "x_axis", "y_axis", "z_axis" scaled by scale; a spline adds "point_list", a mesh
// "vertex_array" (its triangles sorted into colour layers) and "silhouette" (its outline and
// colour-border lines). With palette set each vertex carries its colour's palette index in w
// instead of a colour. Flags: bit 0 untextured arrays, bit 1 ascending layers, bit 2 triangles
// transformed by the node matrix. A file that does not load or has no nodes gives null; a
// mesh whose material is not bound is logged and keeps the triangles before it. Wrong
// arguments log an error and raise the script exception. The vertex-array script type must
// be registered for the arrays to reach scripts.

class gmMachine;

namespace lumo2d
{
// Registers Collada.GetObjects, adding to an existing table Collada.
void RegisterColladaImporter( gmMachine& machine );
} // namespace lumo2d
