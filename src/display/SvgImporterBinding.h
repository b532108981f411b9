#pragma once
// The script library Svg. Svg.LoadPolygons( file ) answers a table with "object" (the decoded
// svg id and the layers, their polygons and lines as nested tables of colours and points) when
// the file reads, and "errors" (the importer's messages) when there are any. Svg.LoadVertices(
// file, layer name, n, vram [, palette] ) answers an array with one table per layer that yields
// triangles: "vertex_array" with the filled polygons and "silhouette" with their outlines; null
// when no layer does or the file does not read. A file that is not a string, or a vram that is
// not a VRAM manager, raises the script exception.

class gmMachine;

namespace lumo2d
{
// Registers Svg.LoadPolygons, then Svg.LoadVertices, adding to an existing table Svg.
void RegisterSvgImporter( gmMachine& machine );
} // namespace lumo2d
