#include <gtest/gtest.h>

#include "printer_emulation/interpreter.h"
#include "printing/control_codes.h"
#include "printing/printer_commands.h"
#include "printing/profile_fixture.h"
#include "printing/raster_print.h"
#include "support/header_option_names.h"
#include "support/test_machine.h"

namespace {

using printer_emulation::kUnitsPerInch;

// The raster of a new form read back by the interpreter: a dot in every
// cell of the page grid at the form's pitch and spacing, and the small scale
// of every fifth row condensed and raised on the same line, starting in
// column 1 again after its backspaces.
TEST(RasterReadBack, EveryDotStandsInItsCellUnderItsScale) {
  for (const auto pitch : {frame::Pitch::pica, frame::Pitch::elite}) {
    testing_support::TestMachine machine;
    auto& state = *machine.state;
    state.printerProfile = printing_test::epsonProfile("009");
    state.header.pitch = pitch;
    state.header.lineSpacing72 = pitch == frame::Pitch::pica ? 12 : 9;
    state.header.rowsPerPage = 10;
    state.header.columnsPerRow = 12;
    printing::printerSetUp(state, state.header);
    printing::rasterPrint(state, state.header);
    printer_emulation::Interpreter interpreter(
        {printer_emulation::PrinterKind::ninePin, printing::adaptedCommands(state.printerProfile)},
        printer_emulation::unitsFromMm(297));
    const auto bytes = machine.printed();
    interpreter.feed(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    interpreter.finish();
    const auto pages = interpreter.takePages();
    ASSERT_EQ(pages.size(), 1u);

    const int column = pitch == frame::Pitch::pica ? kUnitsPerInch / 10 : kUnitsPerInch / 12;
    const int line = pitch == frame::Pitch::pica ? kUnitsPerInch / 6 : kUnitsPerInch / 8;
    int dots = 0;
    for (const auto& cell : pages[0].cells) {
      if (cell.style & printer_emulation::kSuperscript) {
        // Condensed elite is elite on a 9-pin printer.
        EXPECT_EQ(cell.width, pitch == frame::Pitch::pica ? 7 * kUnitsPerInch / 120 : column) << pitch;
        EXPECT_TRUE(cell.y == 4 * line || cell.y == 9 * line) << pitch << " scale at " << cell.y;
        continue;
      }
      if (cell.code != '.' && cell.code != ',') {
        ADD_FAILURE() << "unexpected " << cell.code;
        continue;
      }
      ASSERT_EQ(cell.x % column, 0) << pitch;
      ASSERT_EQ(cell.y % line, 0) << pitch;
      const int c = cell.x / column + 1;
      EXPECT_EQ(cell.code, c % 5 == 0 ? ',' : '.') << pitch << " column " << c;
      EXPECT_LE(c, 12);
      EXPECT_LT(cell.y / line, 10);
      ++dots;
    }
    EXPECT_EQ(dots, 10 * 12) << pitch;
    // The scale's first letter stands in column 1 of row 5.
    const auto scaleStart = std::find_if(pages[0].cells.begin(), pages[0].cells.end(),
                                         [](const auto& cell) { return cell.code == 'Z'; });
    ASSERT_NE(scaleStart, pages[0].cells.end());
    EXPECT_EQ(scaleStart->x, 0);
    EXPECT_EQ(scaleStart->y, 4 * line);
  }
}

}  // namespace
