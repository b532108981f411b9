#pragma once
// Debug dump of a TinyXML tree to standard output: one line per node, indented by depth, with
// each element's attributes and their integer and number readings. Nothing in the game calls it.

class TiXmlElement;
class TiXmlNode;

namespace lumo2d
{

// The last min(2 * depth, 40) characters of 38 blanks followed by "+ ".
const char* getIndent( int depth );
// min(2 * depth, 40) blanks.
const char* getIndentAlt( int depth );
// Prints the attributes of element at the indent of depth; their count.
int dump_attribs_to_stdout( const TiXmlElement& element, int depth );
// Prints node at depth and its children, each one deeper.
void dump_to_stdout( const TiXmlNode& node, int depth );

} // namespace lumo2d
