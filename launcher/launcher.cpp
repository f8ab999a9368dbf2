#include "launcher/launcher.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dialog_kit/program_check.h"
#include "launcher/installer.h"

namespace launcher {
namespace {

struct MenuItem {
  int row;
  char key;
  std::string_view number;
  std::string_view text;
};

// The one list of valid keys: drawMenu shows it and waitForMenuKey accepts only its keys. A new
// item also needs a case in runLauncher, or its key merely redraws the menu.
constexpr MenuItem kMenu[] = {
    {17, '1', "1.", " Anleitung ausdrucken     (9 Seiten)"},
    {18, '2', "2.", " Gesamtkatalog ausdrucken (9 Seiten)"},
    {20, '4', "4.", " Programm auf Festplatte installieren"},
    {21, '5', "5.", " Programm starten"},
    {22, '0', "0.", " zum DOS         "},
};

// Above the menu: what this disk is.
constexpr std::string_view kTitle[] = {
    "╔════════════════════════════════════════════════════╗", "║                   B E L E G I X                    ║",
    "║   Formulare entwerfen, ausfüllen und drucken       ║", "║                                                    ║",
    "║   Anleitung, Katalog und Installation              ║", "╚════════════════════════════════════════════════════╝",
};

void drawMenu(frame::Machine& state) {
  for (std::size_t i = 0; i < std::size(kTitle); ++i)
    writeText(state, 4 + static_cast<int>(i), 13, look::text, kTitle[i]);
  for (const auto& item : kMenu) {
    writeText(state, item.row, 15, look::highlight, item.number);
    writeText(state, item.row, 17, look::plain, item.text);
  }
  writeText(state, 25, 14, look::text, " Bitte wählen (0-5) ");
}

// The key of a menu item; every other key is passed over.
char waitForMenuKey(frame::Machine& state) {
  for (;;) {
    const auto key = state.console.waitKey();
    if (key.extended) continue;
    for (const auto& item : kMenu)
      if (key.code == static_cast<std::uint8_t>(item.key)) return item.key;
  }
}

// The command for drive C; with nothing installed there the hint says so
// first, since that command would not find the program.
void showStartHint(LauncherState& state) {
  clearScreen(state, look::text);
  if (state.dos.exists("c:\\FORMHD\\formnam.DAT")) {
    writeText(state, 18, 1, look::text, "Sie können das Formularprogramm jederzeit von der Kommandozeile aus");
    writeText(state, 19, 1, look::text, "folgendermaßen starten :");
  } else {
    writeText(state, 17, 1, look::text, "Auf Laufwerk C ist das Formularprogramm noch nicht installiert. Nach der");
    writeText(state, 18, 1, look::text, "Installation (Punkt 4.) können Sie es jederzeit von der Kommandozeile aus");
    writeText(state, 19, 1, look::text, "folgendermaßen starten :");
  }
  state.screen.writeAt(20, 1, startCommandRow(state, 'c'));
  useLook(state.screen, look::plain);
}

// Turns the bytes of a text file into printer bytes. A CR may end one block
// and its LF begin the next, so the skip is carried over.
class PrinterText {
 public:
  void convert(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out) {
    for (const std::uint8_t byte : bytes) {
      // Only the byte right after a CR is tested, and the flag falls either way. So 65 13 10 66
      // comes out unchanged, 13 13 gives two line ends, and a lone 10 is dropped.
      if (skipLineFeed_) {
        skipLineFeed_ = false;
        if (byte == 10) continue;
      }
      if (byte >= 32) {
        out.push_back(byte);
      } else if (byte == 13) {
        out.insert(out.end(), {13, 10});
        skipLineFeed_ = true;
      } else if (byte == 12) {
        out.insert(out.end(), {12, 13, 10});
      }
    }
  }

 private:
  bool skipLineFeed_ = false;
};

}  // namespace

void printTextFile(frame::Machine& state, std::string_view name) {
  const std::string fileName = std::string(name) + ".txt";
  if (!state.dos.exists(fileName)) return;
  std::uint64_t size = 0;
  if (!state.files.length(fileName, size).ok()) return;
  constexpr std::uint64_t kBlock = 5000;
  std::array<std::uint8_t, kBlock> block{};
  PrinterText text;
  std::vector<std::uint8_t> out;
  for (std::uint64_t offset = 0; offset < size; offset += kBlock) {
    const auto wanted = static_cast<std::size_t>(std::min(kBlock, size - offset));
    const auto read = state.files.readAt(fileName, offset, std::span(block.data(), wanted));
    out.clear();
    text.convert(std::span(block.data(), read.count), out);
    if (!state.printer.send(out) || !read.ok()) break;
  }
  // The run ends either way; a given-up one was told on row 25 already.
  (void)state.printer.endJob();
}

void runLauncher(LauncherState& state) {
  clearScreen(state, look::text);
  dialog_kit::warnIfProgramChanged(state.console);
  clearScreen(state, look::text);
  drawMenu(state);
  for (;;) {
    switch (waitForMenuKey(state)) {
      case '1': printTextFile(state, "Anleitg"); break;
      case '2': printTextFile(state, "KATALOG"); break;
      case '4': runInstaller(state); return;
      case '5': showStartHint(state); return;
      case '0': clearScreen(state, look::plain); return;
    }
    drawMenu(state);  // an error message may have used row 25
  }
}

}  // namespace launcher
