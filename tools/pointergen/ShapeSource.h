#pragma once
// Reads the pointer shapes from their ASCII-art source (drive/pointers/shapes.txt):
//   colour C N                  the art character C stands for palette index N
//   shape NUMBER HOTX HOTY NAME then 25 rows of 25 art characters, row 0 at the top
// Lines starting with ";" and blank lines outside the art are ignored. Shapes come in order
// 0 to 9, every one of them.
#include <istream>
#include <string>

#include "tools/pointergen/PointerShapes.h"

namespace pointergen {

// False with a message naming the line when the source is not a complete, valid set.
bool readShapeSource(std::istream& in, PointerShapes& set, std::string& error);

} // namespace pointergen
