/*
 * Checks the virtual printer targets from the setting string to the files they leave. A setting is
 * parsed into a target, a VirtualPrinter is built on it with a fixed clock, and a job runs through
 * beginJob, send and endJob. The tests then look at the directory or the command's output and read
 * the PDF or PNG back through poppler or the decoder. Further tests cover the scan under the
 * preview, the parsing of calibration values and how two real programs react to bad ones.
 */
#include "printer_emulation/virtual_printer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "platform/posix_file_system.h"
#include "platform/print_calibration.h"
#include "printer_emulation/png_io.h"
#include "printing/virtual_printer_sources.h"
#include "render_fixture.h"
#include "support/drive_files.h"
#include "support/temp_directory.h"

namespace {

namespace fs = std::filesystem;
using platform::DosError;
using platform::PrintJobInfo;
using printer_emulation::Calibration;
using printer_emulation::TargetKind;
using printer_emulation::VirtualPrinter;
using render_test::asBytes;

// 24 December 2026, 10:30:00 local time.
std::time_t fixedTime() {
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 mean December 2026. A tm_isdst of -1
  // leaves it to mktime whether summer time applies.
  std::tm local{};
  local.tm_year = 126;
  local.tm_mon = 11;
  local.tm_mday = 24;
  local.tm_hour = 10;
  local.tm_min = 30;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

// The fixed clock makes file names predictable: every job printed through this helper gets names
// that start with 20261224-103000.
std::unique_ptr<VirtualPrinter> printerFor(const std::string& setting, Calibration calibration = {}) {
  auto target = printer_emulation::parseVirtualTarget(setting);
  EXPECT_TRUE(target) << setting;
  auto printer = std::make_unique<VirtualPrinter>(*target, calibration);
  printer->setClock(fixedTime);
  return printer;
}

// The name holds spaces, a slash and brackets on purpose, so that file names made from it show
// what is dropped: "Rechnung12a".
const PrintJobInfo kInvoice{"Rechnung 1/2 (a)", 210, 297, "RECHN1", ' '};

// Runs one whole job. A failing send ends it at once, without endJob, so the result is that of the
// first step that failed. Tests that need to act between the steps call them directly instead.
platform::PrinterResult print(VirtualPrinter& printer, const std::string& stream, const PrintJobInfo& job = kInvoice) {
  printer.beginJob(job);
  const auto sent = printer.send(asBytes(stream));
  if (!sent.ok()) return sent;
  return printer.endJob();
}

// Sorted because a directory is listed in no fixed order, while the tests compare whole lists or
// take the first name.
std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
  const auto text = testing_support::readWholeFile(path);
  return {text.begin(), text.end()};
}

TEST(VirtualTarget, SettingsNameTheirTargets) {
  // An empty kind means that the setting names no virtual target and parsing must return nothing.
  struct Case {
    const char* setting;
    std::optional<TargetKind> kind;
    const char* where;
  };
  // The part after the colon or bar is taken over unchanged, spaces included. The prefix must be
  // in lower case, and a setting that starts with the bar is not a virtual target.
  const Case cases[] = {{"pdf:/tmp/out", TargetKind::pdfDirectory, "/tmp/out"},
                        {"pdf|lp -d Q", TargetKind::pdfCommand, "lp -d Q"},
                        {"png:bilder", TargetKind::pngDirectory, "bilder"},
                        {"preview:vorschau", TargetKind::preview, "vorschau"},
                        {"zugferd:/srv/rechnungen", TargetKind::zugferd, "/srv/rechnungen"},
                        {"xrechnung:aus", TargetKind::xrechnung, "aus"},
                        {"ZUGFERD:aus", std::nullopt, ""},
                        {"|lp -d Q -o raw", std::nullopt, ""},
                        {"/dev/usb/lp0", std::nullopt, ""},
                        {"LPT1.PRN", std::nullopt, ""}};
  for (const auto& c : cases) {
    const auto target = printer_emulation::parseVirtualTarget(c.setting);
    ASSERT_EQ(target.has_value(), c.kind.has_value()) << c.setting;
    // Settings that name no virtual target end here, as there is neither a kind nor a place to
    // compare.
    if (!target) continue;
    EXPECT_EQ(target->kind, *c.kind) << c.setting;
    EXPECT_EQ(target->where, c.where) << c.setting;
  }
  // Spaces, slashes and brackets are dropped, while hyphens and underscores stay. When no
  // character is left, the name falls back to "Druck".
  EXPECT_EQ(printer_emulation::printFileName("Rechnung 1/2 (a)"), "Rechnung12a");
  EXPECT_EQ(printer_emulation::printFileName("ab-c_d  "), "ab-c_d");
  EXPECT_EQ(printer_emulation::printFileName("\x84\x94/ "), "Druck");
}

TEST(PdfDirectory, EachJobIsOneNumberedPdfNamedByItsForm) {
  testing_support::TempDirectory dir;
  // The highest number already in the directory is 007, so the next job gets 008 although the old
  // file has another date. A file without such a name does not disturb the count.
  testing_support::writeWholeFile(dir.path() / "20260101-080000-007-Alt.pdf", "old");
  testing_support::writeWholeFile(dir.path() / "notes.txt", "x");
  auto printer = printerFor("pdf:" + dir.path().string());
  ASSERT_TRUE(print(*printer, "Meier\r\n\f").ok());
  ASSERT_TRUE(print(*printer, "Schulz\f", PrintJobInfo{"Lieferschein", 148, 210, "LIEF", 'A'}).ok());
  // A run that prints nothing writes nothing.
  ASSERT_TRUE(print(*printer, "\x1b@\r\n").ok());
  // The third job, a reset and a line end, leaves no file. The first two are numbered 008 and 009
  // in the order they were printed.
  EXPECT_EQ(filesIn(dir.path()),
            (std::vector<std::string>{"20260101-080000-007-Alt.pdf", "20261224-103000-008-Rechnung12a.pdf",
                                      "20261224-103000-009-Lieferschein.pdf", "notes.txt"}));
  const auto first = fileBytes(dir.path() / "20261224-103000-008-Rechnung12a.pdf");
  EXPECT_NE(render_test::find(render_test::wordsOf(first), "Meier"), nullptr);
  const auto info = render_test::popplerReport("pdfinfo", fileBytes(dir.path() / "20261224-103000-009-Lieferschein.pdf"));
  // The page size comes from the job's 148 x 210 mm, and the title is the form's name.
  EXPECT_NE(info.find("419.528 x 595.276 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           Lieferschein"), std::string::npos) << info;
}

TEST(PdfDirectory, MissingDirectoryIsNotReadyUntilItExists) {
  testing_support::TempDirectory root;
  const fs::path dir = root.path() / "later";
  auto printer = printerFor("pdf:" + dir.string());
  printer->beginJob(kInvoice);
  // The missing directory is already reported by send, before the job ends.
  EXPECT_EQ(printer->send(asBytes("Meier")).error, DosError::printerNotReady);
  fs::create_directory(dir);
  // The same job goes on without a new beginJob once the directory exists, and it still ends as a
  // single file.
  ASSERT_TRUE(printer->send(asBytes("Meier")).ok());
  ASSERT_TRUE(printer->endJob().ok());
  EXPECT_EQ(filesIn(dir).size(), 1u);

  // A file where the directory should be is not ready either.
  testing_support::writeWholeFile(root.path() / "plain", "x");
  auto blocked = printerFor("pdf:" + (root.path() / "plain").string());
  EXPECT_EQ(print(*blocked, "Meier").error, DosError::printerNotReady);
}

TEST(PdfDirectory, AFailedWriteKeepsTheJobForTheRetry) {
  testing_support::TempDirectory root;
  const fs::path dir = root.path() / "out";
  fs::create_directory(dir);
  auto printer = printerFor("pdf:" + dir.string());
  printer->beginJob(kInvoice);
  ASSERT_TRUE(printer->send(asBytes("Meier")).ok());
  // The directory disappears after the bytes were accepted. fs::remove throws on a directory that
  // is not empty, so this step also shows that send has written nothing there yet.
  fs::remove(dir);
  EXPECT_EQ(printer->endJob().error, DosError::printerNotReady);
  fs::create_directory(dir);
  // Only endJob is repeated, with no second send: the printer must still hold the bytes of the
  // failed job, and the PDF must contain them.
  ASSERT_TRUE(printer->endJob().ok());
  ASSERT_EQ(filesIn(dir).size(), 1u);
  EXPECT_NE(render_test::find(render_test::wordsOf(fileBytes(dir / filesIn(dir).front())), "Meier"), nullptr);
}

TEST(PdfCommand, PipesEachJobsPdfAndReportsAFailingCommand) {
  testing_support::TempDirectory dir;
  const auto out = dir.path() / "piped.pdf";
  // The command reads the PDF on its standard input; here cat stores it where the test can look at
  // it.
  auto printer = printerFor("pdf|cat > '" + out.string() + "'");
  ASSERT_TRUE(print(*printer, "Meier").ok());
  EXPECT_NE(render_test::find(render_test::wordsOf(fileBytes(out)), "Meier"), nullptr);
  // A command that ends with a status other than 0 is reported with the same error as a missing
  // directory.
  auto failing = printerFor("pdf|exit 3");
  EXPECT_EQ(print(*failing, "Meier").error, DosError::printerNotReady);
}

TEST(PngDirectory, OnePngPerPageAt150Dpi) {
  testing_support::TempDirectory dir;
  auto printer = printerFor("png:" + dir.path().string());
  ASSERT_TRUE(print(*printer, "eins\fzwei\f").ok());
  const auto names = filesIn(dir.path());
  // Both pages share the job number 001, the first in an empty directory, and differ in the page
  // number at the end.
  ASSERT_EQ(names, (std::vector<std::string>{"20261224-103000-001-Rechnung12a-1.png",
                                             "20261224-103000-001-Rechnung12a-2.png"}));
  const auto page = printer_emulation::decodeScan(fileBytes(dir.path() / names[0]));
  ASSERT_TRUE(page);
  EXPECT_NEAR(page->dotsPerInchX, 150, 0.1);
  EXPECT_EQ(cairo_image_surface_get_width(page->image.get()), 1240);  // 210 mm at 150 dpi
}

// A scan of given pixel size; with dpi 0 the PNG has no resolution chunk.
std::vector<std::uint8_t> redScan(int width, int height, int dpi) {
  printer_emulation::Surface image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  cairo_t* cr = cairo_create(image.get());
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // With a resolution given, encodePng writes it into the image. Otherwise cairo's own writer is
  // used below.
  if (dpi) return *printer_emulation::encodePng(image.get(), dpi);
  std::vector<std::uint8_t> png;
  cairo_surface_write_to_png_stream(
      image.get(),
      [](void* closure, const unsigned char* data, unsigned int length) {
        // Cairo hands over the image in pieces, so each call appends to the vector passed as
        // closure.
        auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
        out->insert(out->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  return png;
}

// Red, green and blue of a PDF page at a point, each as light (1) or dark (0).
std::string colourAt(const std::vector<std::uint8_t>& pdf, int page, int x, int y) {
  const auto rgb = render_test::colourAt(pdf, page, x, y);
  // A page that could not be rendered gives "none", which matches no expected colour. The red scan
  // reads "100" and white paper "111".
  if (rgb[0] < 0) return "none";
  return std::to_string(rgb[0] > 128) + std::to_string(rgb[1] > 128) + std::to_string(rgb[2] > 128);
}

// The two points lie on the diagonal, one just inside and one just outside the scan's lower right
// corner, so they pin down the size at which it is drawn.
struct PreviewCase {
  const char* name;
  int dpi;            // of the scan's resolution chunk, 0: none
  int insidePoints;   // a point inside the scan, from the top-left corner
  int outsidePoints;  // a point beyond it
};

void PrintTo(const PreviewCase& c, std::ostream* out) { *out << c.name; }

class PreviewTest : public ::testing::TestWithParam<PreviewCase> {};

// The scan is 300 x 300 pixels: one inch at 300 dpi, two at 150 dpi. It lies
// under every page from the paper's top-left corner; the entries stay text
// over it, and the paper targets never show it.
TEST_P(PreviewTest, DrawsTheFormsScanUnderEveryPage) {
  testing_support::TempDirectory root;
  const auto drives = testing_support::makeDrives(root.path());
  platform::PosixFileSystem files(root.path() / "home", drives);
  // The file is in lower case on drive B, while the job names the form as "RECHN1" with two
  // trailing spaces. The scan must be found all the same.
  render_test::writeFile(root.path() / "B" / "rechn1.png", redScan(300, 300, GetParam().dpi));
  const fs::path out = root.path() / "out";
  fs::create_directory(out);
  frame::PrinterProfile profile;
  profile.printerType = "009";
  for (const std::string setting : {"preview:", "pdf:"}) {
    // Emptied before each setting, so that the one file found later belongs to this run.
    for (const auto& name : filesIn(out)) fs::remove(out / name);
    auto printer = printerFor(setting + out.string());
    printing::connectToProgram(*printer, profile, files);
    ASSERT_TRUE(print(*printer, "Meier\feins\f", PrintJobInfo{"Rechnung", 210, 297, "RECHN1  ", 'B'}).ok());
    ASSERT_EQ(filesIn(out).size(), 1u);
    const auto pdf = fileBytes(out / filesIn(out).front());
    const bool preview = setting == "preview:";
    for (const int page : {1, 2}) {
      // Only the preview shows red at the inside point. The plain PDF stays white there although
      // the same scan lies ready.
      EXPECT_EQ(colourAt(pdf, page, GetParam().insidePoints, GetParam().insidePoints), preview ? "100" : "111")
          << setting << " page " << page;
      EXPECT_EQ(colourAt(pdf, page, GetParam().outsidePoints, GetParam().outsidePoints), "111")
          << setting << " page " << page;
    }
    EXPECT_NE(render_test::find(render_test::wordsOf(pdf), "Meier"), nullptr);
  }
}

// 300 pixels at 300 dpi are 72 points, which lies between 60 and 80; at 150 dpi they are 144
// points, between 130 and 150. A scan without a resolution that was taken for 150 dpi would be red
// at 80 and fail.
INSTANTIATE_TEST_SUITE_P(Scans, PreviewTest,
                         ::testing::Values(PreviewCase{"NoResolutionMeans300Dpi", 0, 60, 80},
                                           PreviewCase{"ResolutionFromPhys", 150, 130, 150}));

TEST(Calibration, ValuesAsUsersWriteThem) {
  struct Case {
    const char* offset;
    bool valid;
    double x, y;
  };
  // Comma and point both serve as decimal sign, and the colon parts x from y. A refused text must
  // leave both values at 0, even where its first half is a valid number, as in "1:2:3". "900:0" is
  // well formed but refused for its size.
  const Case offsets[] = {{"2,5:-1", true, 2.5, -1}, {"0.5:3", true, 0.5, 3}, {"-4:+2,25", true, -4, 2.25},
                          {"2.5", false, 0, 0},      {"a:b", false, 0, 0},    {"1:2:3", false, 0, 0},
                          {"", false, 0, 0},         {"1,2,3:0", false, 0, 0}, {"900:0", false, 0, 0}};
  for (const auto& c : offsets) {
    Calibration calibration;
    EXPECT_EQ(platform::parseOffset(c.offset, calibration), c.valid) << c.offset;
    EXPECT_DOUBLE_EQ(calibration.offsetXMm, c.x) << c.offset;
    EXPECT_DOUBLE_EQ(calibration.offsetYMm, c.y) << c.offset;
  }
  Calibration calibration;
  EXPECT_TRUE(platform::parseScale("98,5", calibration));
  EXPECT_DOUBLE_EQ(calibration.scalePercent, 98.5);
  // Zero, negative numbers and 1001 are refused as well as text that is not a number.
  for (const char* scale : {"0", "-5", "abc", "", "1001"}) EXPECT_FALSE(platform::parseScale(scale, calibration)) << scale;
}

// Runs a program with an environment setting and tells its exit status and
// what it wrote on its error stream.
std::pair<int, std::string> runWith(const std::string& binary, const std::string& assignment) {
  testing_support::TempDirectory dir;
  const auto err = dir.path() / "err";
  // Input comes from /dev/null, so a program that reads it meets its end at once and does not wait
  // for keys. Only the error stream is kept.
  const int status = std::system(("cd '" + dir.path().string() + "' && env " + assignment + " '" + binary +
                                  "' </dev/null >/dev/null 2>'" + err.string() + "'")
                                     .c_str());
  // -1 stands for a run that did not exit normally, so it cannot be taken for a real exit status.
  // The file is read here, while the temporary directory still exists.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing_support::readWholeFile(err)};
}

TEST(Calibration, AnInvalidValueStopsBothProgramsAtStart) {
  for (const char* binary : {BELEGIX_BINARY, START_BINARY}) {
    for (const std::string variable : {"BELEGIX_PDF_OFFSET", "BELEGIX_PDF_SCALE"}) {
      // "zwei" is wrong for both variables: it is no number, and it lacks the colon of an offset.
      // The message must name the variable at fault.
      const auto [status, message] = runWith(binary, variable + "=zwei");
      EXPECT_EQ(status, 2) << binary << " " << variable;
      EXPECT_NE(message.find(variable), std::string::npos) << message;
    }
  }
}

TEST(Calibration, MovesWhatGoesToPaperButNotThePreview) {
  testing_support::TempDirectory dir;
  // 10 mm to the right and 5 mm down at full size; only the horizontal shift is checked below.
  const Calibration calibration{10, 5, 100};
  for (const std::string setting : {"pdf:", "preview:"}) {
    for (const auto& name : filesIn(dir.path())) fs::remove(dir.path() / name);
    auto printer = printerFor(setting + dir.path().string(), calibration);
    ASSERT_TRUE(print(*printer, "Meier").ok());
    const auto words = render_test::wordsOf(fileBytes(dir.path() / filesIn(dir.path()).front()));
    const auto* word = render_test::find(words, "Meier");
    ASSERT_NE(word, nullptr);
    // On paper the word starts at 10 * 72 / 25.4 = 28.35 points. In the preview it stays at the
    // left edge although the printer was given the same calibration.
    EXPECT_NEAR(word->xMin, setting == "pdf:" ? 10 * 72 / 25.4 : 0, 0.5) << setting;
  }
}

}  // namespace
