#include "filling/coloured_text.h"

#include "frame/text.h"

namespace filling {

void writePieces(frame::ProgramState& state, int row, int column, std::initializer_list<Piece> pieces) {
  const auto& c = state.colours;
  if (column != kHere) state.screen.moveTo(row, column);
  for (const auto& piece : pieces) {
    const int colour = piece.colour == Colour::header  ? c.headerText
                       : piece.colour == Colour::frame ? c.frameColour
                                                       : c.formText;
    state.screen.setColours(colour, c.background);
    state.screen.write(frame::cp(piece.text));
  }
}

}  // namespace filling
