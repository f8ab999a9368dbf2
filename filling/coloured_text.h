#pragma once
// Lines of the fill-in's message rows, written piece by piece in the
// header, frame or form-text colour on the background.
#include <initializer_list>
#include <string_view>

#include "frame/state.h"

namespace filling {

enum class Colour { header, frame, form };

struct Piece {
  Colour colour;
  std::string_view text;  // UTF-8
};

constexpr int kHere = 0;  // as column: go on at the output position

void writePieces(frame::Machine& machine, int row, int column, std::initializer_list<Piece> pieces);

}  // namespace filling
