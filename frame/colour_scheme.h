#pragma once
// The colours of the program's screens, one set per kind of display.

namespace frame {

struct ColourScheme {
  int background = 0;
  int frameColour = 0;
  int headerText = 0;
  int formText = 0;
  int keyBarBackground = 0;
  int keyBarText = 0;
  friend bool operator==(const ColourScheme&, const ColourScheme&) = default;
};

}  // namespace frame
