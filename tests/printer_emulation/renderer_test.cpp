/*
 * Checks the renderer from printer bytes to finished page. Most tests feed a byte stream to the
 * interpreter, hand its pages to renderPdf or renderPng, and read the result back: poppler reports
 * words, fonts and page sizes of a PDF, and PngPage samples the pixels of a PNG. The position
 * tests build their stream with the program's own printer set-up, so pitch, line spacing and
 * calibration are checked end to end. The two box drawing tests skip the interpreter and look at
 * the rectangles of line characters directly.
 */
#include "printer_emulation/renderer.h"

#include <gtest/gtest.h>

#include "printer_emulation/box_drawing.h"
#include "printer_emulation/fonts.h"
#include "printing/control_codes.h"
#include "printing/printer_commands.h"
#include "printing/profile_fixture.h"
#include "render_fixture.h"
#include "support/test_machine.h"

namespace {

using frame::PrinterProfile;
using printer_emulation::PrinterKind;
using render_test::find;
using render_test::interpret;
using render_test::wordsOf;

// A PDF point is 1/72 inch and an inch is 25.4 mm, so 10 mm are about 28.35 points.
constexpr double kPointsPerMm = 72 / 25.4;

// One print set-up and the cell size it must give. The cell size is the one before calibration;
// the test applies scale and offset itself.
struct PositionCase {
  const char* name;
  const char* printerType;
  frame::Pitch pitch;
  int lineSpacing72;
  bool condensed;
  printer_emulation::Calibration calibration;
  double columnWidth;  // points
  double lineHeight;   // points
};

// GoogleTest finds this by the argument's type and shows the name in its messages instead of the
// raw bytes of the struct.
void PrintTo(const PositionCase& c, std::ostream* out) { *out << c.name; }

class EntryPositionTest : public ::testing::TestWithParam<PositionCase> {};

// A form whose first line holds "Kopf" in column 1 and whose row 3 holds
// "Meier" from column 11, printed by the program's own set-up.
TEST_P(EntryPositionTest, StandsInItsCell) {
  const auto& c = GetParam();
  testing_support::TestMachine machine;
  auto& state = *machine.state;
  state.printerProfile = printing_test::epsonProfile(c.printerType);
  state.header.pitch = c.pitch;
  state.header.lineSpacing72 = c.lineSpacing72;
  state.header.paperHeightMm = 297;
  printing::printerSetUp(state, state.header);
  // Condensed is sent after the set-up, so it narrows the pitch chosen there: pica's 7.2 points
  // become 4.2.
  if (c.condensed) printing::sendSequence(state, &PrinterProfile::condensedOn);
  // Two line ends put "Meier" two line heights below "Kopf", and the ten spaces put it ten column
  // widths to the right. The checks below rest on these two numbers.
  state.printer.send(std::string_view("Kopf\r\n\r\n          Meier\r\n"));
  printing::sendSequence(state, &PrinterProfile::formFeed);

  printer_emulation::RenderSettings settings;
  settings.calibration = c.calibration;
  const auto pages = interpret(machine.printed(), {printing::printerKindOf(c.printerType), printing::adaptedCommands(state.printerProfile)});
  ASSERT_EQ(pages.size(), 1u);
  const auto pdf = printer_emulation::renderPdf(pages, settings, printer_emulation::printerFonts());
  ASSERT_TRUE(pdf);
  const auto words = wordsOf(*pdf);
  const auto* head = find(words, "Kopf");
  const auto* entry = find(words, "Meier");
  ASSERT_TRUE(head && entry);

  const double scale = c.calibration.scalePercent / 100;
  const double offsetX = c.calibration.offsetXMm * kPointsPerMm;
  EXPECT_NEAR(head->xMin, offsetX, 0.5);
  // The offset is added unscaled, while distances on the page shrink with the scale. For
  // OffsetAndScale that is 5.5 mm = 15.59 points plus 10 * 7.2 * 0.98 = 70.56, so "Meier" starts
  // at about 86.15 points.
  EXPECT_NEAR(entry->xMin, offsetX + 10 * c.columnWidth * scale, 0.5);
  EXPECT_NEAR(entry->xMax - entry->xMin, 5 * c.columnWidth * scale, 0.5);
  EXPECT_NEAR(entry->yMin - head->yMin, 2 * c.lineHeight * scale, 0.5);
  // The first line lies at the paper's top edge: its text's box starts
  // within the first line's height of it.
  const double offsetY = c.calibration.offsetYMm * kPointsPerMm;
  // Together the two checks ask only that the word's box overlaps the band of the first line,
  // since a font's box need not match the line height.
  EXPECT_GE(head->yMax, offsetY);
  EXPECT_LE(head->yMin, offsetY + c.lineHeight * scale);
}

// Line spacing is given in 1/72 inch, which is one point, so each line height repeats its spacing.
// Pica has 10 columns to the inch (7.2 points) and elite 12 (6 points).
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryPositionTest,
    ::testing::Values(PositionCase{"PicaSixth", "009", frame::Pitch::pica, 12, false, {}, 7.2, 12},
                      PositionCase{"EliteEighth", "009", frame::Pitch::elite, 9, false, {}, 6, 9},
                      PositionCase{"CondensedPica", "009", frame::Pitch::pica, 12, true, {}, 4.2, 12},
                      PositionCase{"TwentyFourPinTenSeventySeconds", "024", frame::Pitch::pica, 10, false, {}, 7.2, 10},
                      PositionCase{"NinePinTenSeventySeconds", "009", frame::Pitch::elite, 10, false, {}, 6, 10},
                      PositionCase{"OffsetAndScale", "009", frame::Pitch::pica, 12, false, {5.5, 3.25, 98}, 7.2, 12},
                      PositionCase{"OffsetOnly", "024", frame::Pitch::elite, 12, false, {2.5, 10, 100}, 6, 12}));

TEST(Renderer, TextStaysTextAndLinesAreNotText) {
  // Bold, underline, italic and superscript text, and a line character.
  using namespace std::string_literals;
  // The s suffix keeps the zero bytes that switch underline off and choose superscript; a plain
  // literal would end at the first of them. The literal is split before E, F, 4 and 5 because a
  // hex escape swallows every hex digit that follows it.
  const auto stream = "\x1b" "Efett\x1b" "F \x1b-\x01unter\x1b-\x00 \x1b" "4schief\x1b" "5 \x1bS\x00hoch\x1bT \xcd\xcd\xba"s;
  const auto pages = interpret(stream, {PrinterKind::ninePin});
  const auto pdf = printer_emulation::renderPdf(pages, {}, printer_emulation::printerFonts());
  ASSERT_TRUE(pdf);
  std::vector<std::string> texts;
  for (const auto& word : wordsOf(*pdf)) texts.push_back(word.text);
  // The three line characters at the end of the stream must add no word, as they are drawn as
  // strokes and not as glyphs.
  EXPECT_EQ(texts, (std::vector<std::string>{"fett", "unter", "schief", "hoch"}));
}

TEST(Renderer, BoldAndItalicUseTheirOwnFaces) {
  const auto pages = interpret("\x1b" "Efett\x1b" "F\x1b" "4schief\x1b" "5", {PrinterKind::ninePin});
  const auto pdf = printer_emulation::renderPdf(pages, {}, printer_emulation::printerFonts());
  ASSERT_TRUE(pdf);
  const auto fonts = render_test::popplerReport("pdffonts", *pdf);
  // A search for part of the report is enough here, because pdffonts can put a subset tag before
  // the font name.
  EXPECT_NE(fonts.find("DejaVuSansMono-Bold"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("DejaVuSansMono-Oblique"), std::string::npos) << fonts;
}

TEST(Renderer, PaperSizeAndPagesOfTheJob) {
  const auto pages = interpret("eins\fzwei\f\f", {PrinterKind::ninePin});
  // Each form feed closes a page, even a blank one: "eins", "zwei" and the empty page between the
  // last two form feeds. Nothing follows the last one, so no fourth page is begun.
  ASSERT_EQ(pages.size(), 3u);
  printer_emulation::RenderSettings settings;
  settings.paperWidthMm = 148;
  settings.paperHeightMm = 210;
  const auto pdf = printer_emulation::renderPdf(pages, settings, printer_emulation::printerFonts());
  ASSERT_TRUE(pdf);
  const auto info = render_test::popplerReport("pdfinfo", *pdf);
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  // 148 mm * 72 / 25.4 = 419.528 points, and 210 mm give 595.276.
  EXPECT_NE(info.find("419.528 x 595.276 pts"), std::string::npos) << info;
}

// Pixel darkness of a PNG page at a point given in points.
class PngPage {
 public:
  // An image that cannot be decoded leaves the scan empty, so a test must check ok() before it
  // calls dpi() or grey().
  explicit PngPage(const std::vector<std::uint8_t>& png) : scan_(printer_emulation::decodeScan(png)) {}
  bool ok() const { return scan_.has_value(); }
  double dpi() const { return scan_->dotsPerInchX; }
  // Turns points into a pixel and returns its lowest byte, 0 for black and 255 for white. That
  // byte is blue in cairo's 32-bit RGB formats, which is enough for black ink on white paper. The
  // point must lie on the page, and the horizontal resolution serves both axes. At 150 dpi the
  // point (7.2, 12) is pixel (15, 25).
  int grey(double xPt, double yPt) const {
    auto* image = scan_->image.get();
    const int x = static_cast<int>(xPt * dpi() / 72), y = static_cast<int>(yPt * dpi() / 72);
    const auto* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    return static_cast<int>(reinterpret_cast<const std::uint32_t*>(row)[x] & 0xff);
  }

 private:
  std::optional<printer_emulation::Scan> scan_;
};

TEST(Renderer, DoubleLineBoxHasNoGapsInPng) {
  // 10 rows of 20 columns, pica at 1/6 inch: cells of 7.2 x 12 points.
  std::string stream = "\xc9" + std::string(18, '\xcd') + "\xbb\r\n";
  // Eight middle rows, with the top and bottom lines, make 10 rows; each has two side characters
  // and 18 between them, so 20 columns.
  for (int row = 2; row <= 9; ++row) stream += "\xba" + std::string(18, ' ') + "\xba\r\n";
  stream += "\xc8" + std::string(18, '\xcd') + "\xbc\r\n";
  const auto pages = interpret(stream, {PrinterKind::ninePin});
  const auto png = printer_emulation::renderPng(pages, {}, printer_emulation::printerFonts());
  ASSERT_TRUE(png);
  ASSERT_EQ(png->size(), 1u);
  const PngPage page(png->front());
  ASSERT_TRUE(page.ok());
  EXPECT_NEAR(page.dpi(), 150, 0.1);

  constexpr double w = 7.2, h = 12, d = printer_emulation::kDoubleOffset;
  // Values from 128 to 200 satisfy neither check, so a faint stroke or a smudged gap fails.
  constexpr int dark = 128, light = 200;
  // Across every row boundary the two strokes of both sides are inked, and
  // between them the paper shows.
  for (int boundary = 1; boundary < 10; ++boundary) {
    // The centre lines of the first and the last column, at 3.6 and 140.4 points.
    for (const double centre : {w / 2, 19.5 * w}) {
      // Half a point is about one pixel at 150 dpi, so the samples fall on the boundary and just
      // to either side, where a gap between two cells would show.
      for (const double y : {boundary * h - 0.5, boundary * h, boundary * h + 0.5}) {
        EXPECT_LT(page.grey(centre - d, y), dark) << "row boundary " << boundary << " x " << centre;
        EXPECT_LT(page.grey(centre + d, y), dark) << "row boundary " << boundary << " x " << centre;
        EXPECT_GT(page.grey(centre, y), light) << "row boundary " << boundary << " x " << centre;
      }
    }
  }
  // Across every column boundary of the top and bottom lines.
  for (int boundary = 1; boundary < 20; ++boundary) {
    for (const double centre : {h / 2, 9.5 * h}) {
      for (const double x : {boundary * w - 0.5, boundary * w, boundary * w + 0.5}) {
        EXPECT_LT(page.grey(x, centre - d), dark) << "column boundary " << boundary << " y " << centre;
        EXPECT_LT(page.grey(x, centre + d), dark) << "column boundary " << boundary << " y " << centre;
        EXPECT_GT(page.grey(x, centre), light) << "column boundary " << boundary << " y " << centre;
      }
    }
  }
  // The corners close: the outer stroke turns at its corner point.
  EXPECT_LT(page.grey(w / 2 - d, h / 2 - d), dark);
  EXPECT_LT(page.grey(19.5 * w + d, 9.5 * h + d), dark);
  // Inside the box the paper is blank.
  EXPECT_GT(page.grey(10 * w, 5 * h), light);
}

// What leaves each edge of a line character: nothing, one stroke on the
// centre line, or two strokes beside it with paper between them.
TEST(BoxDrawing, EveryArmLeavesItsEdgeAsSingleOrDoubleLine) {
  // The expected arms of one character, in the order left, up, right, down. 0xC9, a top-left
  // corner, has 0, 0, 2, 2: double lines to the right and downwards only.
  struct Case {
    std::uint8_t code;
    int left, up, right, down;  // 0 none, 1 single, 2 double
  };
  const Case cases[] = {
      {0xC5, 1, 1, 1, 1}, {0xCE, 2, 2, 2, 2}, {0xC9, 0, 0, 2, 2}, {0xD1, 2, 0, 2, 1}, {0xB6, 1, 2, 0, 2},
      {0xD4, 0, 1, 2, 0}, {0xBD, 1, 2, 0, 0}, {0xC4, 1, 0, 1, 0}, {0xBA, 0, 2, 0, 2}, {0xD7, 1, 2, 1, 2},
      {0xD8, 2, 1, 2, 1}, {0xCA, 2, 2, 2, 0}, {0xD6, 0, 0, 1, 2}, {0xB3, 0, 1, 0, 1},
  };
  constexpr double w = 7.2, h = 12, d = printer_emulation::kDoubleOffset;
  for (const auto& c : cases) {
    std::vector<printer_emulation::Rect> rects;
    printer_emulation::appendCharacterShape(c.code, 0, 0, w, h, rects);
    auto inked = [&](double x, double y) {
      // The borders of a rectangle count as inside. Without that, a stroke ending exactly on the
      // cell's right or bottom edge could be missed.
      for (const auto& r : rects)
        if (x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height) return true;
      return false;
    };
    // Ink at the edge point and at the points a double line's strokes pass.
    auto edge = [&](double x, double y, bool alongX) {
      const bool centre = inked(x, y);
      const bool beside = alongX ? inked(x, y - d) && inked(x, y + d) : inked(x - d, y) && inked(x + d, y);
      // The centre is asked first, so a double line with ink between its strokes counts as 1 and
      // fails. One stroke beside a bare centre counts as 0.
      return centre ? 1 : (beside ? 2 : 0);
    };
    // The flag is true for the left and right edges, where the strokes run along x and the pair
    // lies above and below the centre.
    EXPECT_EQ(edge(0, h / 2, true), c.left) << int(c.code);
    EXPECT_EQ(edge(w, h / 2, true), c.right) << int(c.code);
    EXPECT_EQ(edge(w / 2, 0, false), c.up) << int(c.code);
    EXPECT_EQ(edge(w / 2, h, false), c.down) << int(c.code);
  }
}

TEST(BoxDrawing, MergedRectsCoverTheSameLine) {
  std::vector<printer_emulation::Rect> rects;
  for (int column = 0; column < 5; ++column) printer_emulation::appendCharacterShape(0xCD, column * 7.2, 0, 7.2, 12, rects);
  const auto merged = printer_emulation::mergeRects(rects);
  // Five cells with two strokes each must join into one rectangle per stroke, 5 * 7.2 = 36 points
  // long. Strokes at different heights stay apart.
  ASSERT_EQ(merged.size(), 2u);
  for (const auto& r : merged) {
    EXPECT_DOUBLE_EQ(r.x, 0);
    EXPECT_NEAR(r.width, 36, 1e-9);
  }
}

}  // namespace
