/*
 * Writes a run of text pieces from one screen position, setting the colours anew for each and
 * converting it from UTF-8, so the output position carries on from piece to piece.
 */
#include "filling/coloured_text.h"

#include "frame/text.h"

namespace filling {

void writePieces(frame::Machine& machine, int row, int column, std::initializer_list<Piece> pieces) {
  const auto& c = machine.colours;
  // With kHere the row is ignored too.
  if (column != kHere) machine.screen.moveTo(row, column);
  for (const auto& piece : pieces) {
    const int colour = piece.colour == Colour::header  ? c.headerText
                       : piece.colour == Colour::frame ? c.frameColour
                                                       : c.formText;
    machine.screen.setColours(colour, c.background);
    machine.screen.write(frame::cp(piece.text));
  }
}

}  // namespace filling
