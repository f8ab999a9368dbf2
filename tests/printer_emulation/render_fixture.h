#pragma once
// Printer bytes through the interpreter and the renderer, and what poppler
// reads back from the PDF.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "printer_emulation/interpreter.h"
#include "printer_emulation/renderer.h"
#include "support/temp_directory.h"

namespace render_test {

inline std::span<const std::uint8_t> asBytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::vector<printer_emulation::Page> interpret(const std::string& stream,
                                                      printer_emulation::PrinterCommands commands) {
  printer_emulation::Interpreter interpreter(std::move(commands), printer_emulation::unitsFromMm(297));
  interpreter.feed(asBytes(stream));
  interpreter.finish();
  return interpreter.takePages();
}

inline void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string commandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    ::pclose(pipe);
  }
  return out;
}

// What a poppler tool (pdftotext, pdffonts, pdfinfo, with its options)
// prints about a PDF.
inline std::string popplerReport(const std::string& tool, const std::vector<std::uint8_t>& pdf,
                                 const std::string& after = "") {
  testing_support::TempDirectory dir;
  const auto path = dir.path() / "print.pdf";
  writeFile(path, pdf);
  return commandOutput(tool + " '" + path.string() + "' " + after + " 2>&1");
}

// The colour of a PDF page at a point (rendered at 72 dpi), each channel
// 0..255; -1 when it could not be rendered.
inline std::array<int, 3> colourAt(const std::vector<std::uint8_t>& pdf, int page, int x, int y) {
  const auto ppm = popplerReport("pdftoppm -r 72 -f " + std::to_string(page) + " -l " + std::to_string(page) + " -x " +
                                     std::to_string(x) + " -y " + std::to_string(y) + " -W 1 -H 1",
                                 pdf);
  if (ppm.size() < 3) return {-1, -1, -1};
  const auto* rgb = reinterpret_cast<const unsigned char*>(ppm.data() + ppm.size() - 3);
  return {rgb[0], rgb[1], rgb[2]};
}

struct Word {
  std::string text;
  double xMin, yMin, xMax, yMax;
};

// The words poppler finds on the first page of a PDF, with their boxes.
inline std::vector<Word> wordsOf(const std::vector<std::uint8_t>& pdf) {
  const std::string html = popplerReport("pdftotext -bbox -f 1 -l 1", pdf, "-");
  EXPECT_NE(html.find("<page"), std::string::npos) << html;
  static const std::regex word(
      "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>");
  std::vector<Word> words;
  for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
    words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  return words;
}

inline const Word* find(const std::vector<Word>& words, const std::string& text) {
  for (const auto& w : words)
    if (w.text == text) return &w;
  return nullptr;
}

}  // namespace render_test
