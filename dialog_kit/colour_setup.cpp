/*
 * Lets the user change the six screen colours with the cursor keys and shows the result in a small
 * sample form. One object runs the key loop: up and down choose the element, left and right change
 * its colour, and a draw pass then repaints what the key may have altered. New colours go straight
 * into the machine's scheme, and no copy of the old ones is kept. A first-draw flag asks for the
 * full repaint with the instruction text and is set again after loading or saving. ESC leads to
 * the closing question, which must be answered before the screen is left.
 */
#include "dialog_kit/colour_setup.h"

#include <array>
#include <string>

#include "dialog_kit/screen_frame.h"
#include "frame/configuration.h"
#include "frame/text.h"
#include "platform/keys.h"

namespace dialog_kit {

using frame::ColourScheme;
namespace {

// The set-up screen's own lists and legends use fixed colours, so that it
// stays readable whatever the scheme is.
constexpr int kBlack = fixed_colour::black;
constexpr int kGrey = fixed_colour::lightGrey;
constexpr int kLightBlue = fixed_colour::lightBlue;
constexpr int kColours = 16;
constexpr int kElements = 6;

// The elements in the order of selection, 1 to 6.
constexpr std::array<int ColourScheme::*, kElements> kElementColour = {
    &ColourScheme::background, &ColourScheme::frameColour,      &ColourScheme::headerText,
    &ColourScheme::formText,   &ColourScheme::keyBarBackground, &ColourScheme::keyBarText,
};

struct ListLine {
  int row;
  const char* text;
  int element;  // 0 for a section title
};
// The element numbers are positions in kElementColour counted from 1, so 5 marks the second
// "Hintergrund", that of the key bar. If the two tables disagreed, the list would highlight one
// element while the keys recoloured another.
constexpr ListLine kElementList[] = {
    {8, "Gesamter Bereich:", 0},      {9, "Hintergrund ", 1},  {10, "═════ Farbe ", 2},
    {12, "Schriftfarben:", 0},        {13, "Kopfzeile   ", 3}, {14, "Formular    ", 4},
    {16, "F-Tastenbeschriftung:", 0}, {17, "Hintergrund ", 5}, {18, "Schrift     ", 6},
};

struct PreviewText {
  int row;
  int column;
  const char* text;
};
// Row 15 is left out because drawPreview() writes "07" there in inverse colours, as the line of
// the current entry.
constexpr PreviewText kPreviewRowNumbers[] = {
    {9, 33, "01"},  {10, 33, "02"}, {11, 33, "03"}, {12, 33, "04"},
    {13, 33, "05"}, {14, 33, "06"}, {16, 33, "08"}, {17, 33, "09"},
};
constexpr PreviewText kPreviewEntries[] = {
    {9, 36, "   Eintragsfeld 1 : »Eintrag 1    «"},
    {12, 36, "       Eintragsfeld 2 : »Eintrag 2  «"},
    {15, 36, "Eintragsfeld 3 : »                 «"},
};
// Three texts of 9 characters, one of 10 and three blanks between them make 3 × 9 + 10 + 3 = 40,
// the whole of kPreviewWidth.
constexpr const char* kPreviewKeys[] = {"F1=......", "F2=......", "F3=......", "F4=......."};
constexpr int kPreviewColumn = 33;
constexpr int kPreviewWidth = 40;

constexpr int kPaletteColumn = 8;
constexpr const char* kPaletteFrame[] = {
    "┌───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┐",
    "│   │   │   │   │   │   │   │   │   │   │   │   │   │   │   │   │",
    "└───┴───┴───┴───┴───┴───┴───┴───┴───┴───┴───┴───┴───┴───┴───┴───┘",
};

class ColourSetupScreen {
 public:
  // Masking with 15 keeps the starting value within 0 to 15, the positions the palette has.
  explicit ColourSetupScreen(Machine& machine)
      : machine_(machine), screen_(machine.screen), palette_(machine.colours.background & 15) {}

  void run() {
    screen_.setCursorVisible(false);
    screen_.setColours(kGrey, kBlack);
    screen_.clear();
    draw(true);
    for (;;) {
      const auto key = machine_.console.waitKey();
      if (key.isCharacter(platform::keycode::escape)) {
        saveQuestion();
        return;
      }
      if (!key.extended) continue;
      bool listToo = false;
      switch (key.code) {
        // The palette is a ring: left from 0 leads to 15, and right from 15 leads to 0.
        case platform::scancode::left: setPalette(palette_ == 0 ? kColours - 1 : palette_ - 1); break;
        case platform::scancode::right: setPalette(palette_ == kColours - 1 ? 0 : palette_ + 1); break;
        case platform::scancode::up:
          // palette_ does not follow the element. If it stands at 4 and the newly selected element
          // has colour 7, the next step right gives that element 5, not 8.
          element_ = element_ == 1 ? kElements : element_ - 1;
          listToo = true;
          break;
        case platform::scancode::down:
          element_ = element_ == kElements ? 1 : element_ + 1;
          listToo = true;
          break;
        case platform::scancode::f2:
          loadColourScheme(machine_);
          // Loading may change the background while another element is selected, and only a full
          // pass then refills the whole preview area.
          firstDraw_ = true;
          break;
        case platform::scancode::f3:
          (void)saveColourScheme(machine_);  // it tells the outcome on row 25
          firstDraw_ = true;
          break;
        default: break;
      }
      draw(listToo);
    }
  }

 private:
  ColourScheme& colours() { return machine_.colours; }

  void write(int row, int column, int foreground, int background, std::string_view utf8Text) {
    screen_.setColours(foreground, background);
    writeText(machine_, row, column, utf8Text);
  }
  void blankRow(int row) { write(row, 1, kGrey, kBlack, std::string(80, ' ')); }

  // One palette value for all elements: the selected element takes it.
  void setPalette(int value) {
    palette_ = value;
    // Elements count from 1, the array from 0. The draw pass after the key reads the same scheme
    // and so shows the new value.
    colours().*kElementColour[static_cast<std::size_t>(element_ - 1)] = palette_;
    drawPaletteMarks();
  }

  void draw(bool listToo) {
    if (firstDraw_ || listToo) drawElementList();
    blankRow(24);
    blankRow(25);
    write(25, 1, kBlack, kGrey, "ESC=Abbruch");
    write(25, 13, kBlack, kGrey, "F2=gespeicherte Farbeinstellung laden");
    write(25, 51, kBlack, kGrey, "F3=Farbeinstellung speichern");
    drawPreview();
    // The instruction covers the legend rows and waits; the key that ends it is swallowed and
    // selects nothing. firstDraw_ is reset last because the list and the preview above still
    // depend on it.
    if (firstDraw_) {
      for (int row = 0; row < 3; ++row) write(1 + row, kPaletteColumn, kGrey, kBlack, kPaletteFrame[row]);
      drawPaletteMarks();
      write(24, 1, kBlack, kGrey, "Bitte wählen Sie mit den CURSOR-Tasten auf/ab den gewünschten Bildschirmbereich ");
      write(25, 1, kBlack, kGrey, "und den CURSOR-Tasten rechts/links die dazu gewünschten Farben !                ");
      machine_.console.waitKey();
      blankRow(24);
      blankRow(25);
      firstDraw_ = false;
    }
  }

  void drawElementList() {
    for (const auto& line : kElementList) {
      if (line.element == 0) {
        write(line.row, 1, kLightBlue, kBlack, line.text);
      } else if (line.element == element_) {
        write(line.row, 1, kBlack, kGrey, line.text);
      } else {
        write(line.row, 1, kGrey, kBlack, line.text);
      }
    }
  }

  void drawPreview() {
    const auto& c = colours();
    // A new background affects each cell of the area, blank ones too, so the rows are refilled
    // before the texts go on top. For the other elements rewriting the texts is enough.
    if (firstDraw_ || element_ == 1) {
      for (int row = 7; row <= 19; ++row)
        write(row, kPreviewColumn, c.formText, c.background, std::string(kPreviewWidth, ' '));
    }
    write(7, 33, c.headerText, c.background, "Formularname : TestBlatt");
    write(8, 33, c.frameColour, c.background, "══╦═════════════════════════════════════");
    for (int row = 9; row <= 17; ++row) write(row, 35, c.frameColour, c.background, "║");
    write(18, 33, c.frameColour, c.background, "══╩═════════════════════════════════════");
    for (const auto& text : kPreviewRowNumbers) write(text.row, text.column, c.formText, c.background, text.text);
    for (const auto& text : kPreviewEntries) write(text.row, text.column, c.formText, c.background, text.text);
    write(15, 33, c.background, c.formText, "07");
    // Starts directly behind the » that the third entry has in column 53, and must follow the loop
    // above, which would overwrite it with blanks.
    write(15, 54, c.background, c.formText, "aktueller Eintrag");
    int column = kPreviewColumn;
    for (const char* key : kPreviewKeys) {
      if (column > kPreviewColumn) write(19, column++, c.formText, c.background, " ");
      write(19, column, c.keyBarText, c.keyBarBackground, key);
      // size() counts bytes, which equals columns only while the key texts are plain ASCII. The
      // keys start in columns 33, 43, 53 and 63.
      column += static_cast<int>(std::string_view(key).size());
    }
  }

  void drawPaletteMarks() {
    for (int c = 0; c < kColours; ++c) {
      // The middle of each palette cell: column 10 for colour 0, column 70 for colour 15.
      const int column = 10 + 4 * c;
      if (c == palette_ && c == 0) {
        write(2, column, kGrey, kBlack, "░");  // a black mark would not show
      } else {
        write(2, column, c, kBlack, c == palette_ ? "█" : "■");
      }
    }
  }

  // Accepts j or n in either case and passes over other keys, ESC included. Answering n skips the
  // storing but takes nothing back: the chosen colours stay in force in the running program.
  void saveQuestion() {
    screen_.setColours(kBlack, kGrey);  // the question stands on a grey bar
    writeMessageRow(screen_, "Farbinstellungen abspeichern ?      Ja/Nein      (j bzw. n eingeben)");
    screen_.setColours(colours().formText, colours().headerText);
    for (;;) {
      const auto key = machine_.console.waitKey();
      if (key.extended) continue;
      // Turns capitals into small letters: 'J' is 74, and adding 32 gives 106, which is 'j'.
      const int answer = key.code >= 'A' && key.code <= 'Z' ? key.code + ('a' - 'A') : key.code;
      if (answer == 'n') {
        screen_.clear();
        return;
      }
      if (answer == 'j') {
        (void)saveColourScheme(machine_);  // it tells the outcome on row 25
        // Leaves the outcome readable before the screen is cleared.
        machine_.console.pauseSeconds(2);
        screen_.setColours(kGrey, kBlack);
        screen_.clear();
        return;
      }
    }
  }

  Machine& machine_;
  platform::Screen& screen_;
  int element_ = 1;
  int palette_;
  bool firstDraw_ = true;
};

}  // namespace

void setUpColours(Machine& machine) { ColourSetupScreen(machine).run(); }

}  // namespace dialog_kit
