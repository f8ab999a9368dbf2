#pragma once
// A form's settings and the sizes of its macro keys.
#include <array>
#include <string>

#include "frame/header_options.h"

namespace frame {

constexpr int kMacroKeys = 6;  // F5 .. F10
constexpr int kMacroLabelWidth = 11;
constexpr int kMacroTextWidth = 50;

// The current form's settings, stored as the header block of its .DAT file.
struct FormHeader {
  std::string formName = std::string(16, ' ');
  int pageCount = 1;
  HeaderOption<FormKind> formKind = FormKind::prePrinted;
  int paperHeightMm = 305;
  int paperWidthMm = 210;
  HeaderOption<FeedMode> feedMode = FeedMode::singleSheets;
  HeaderOption<YesNo> initPrinter = YesNo::yes;  // reset the printer before printing
  HeaderOption<YesNo> paperEndSensorOff = YesNo::no;
  HeaderOption<YesNo> formFeedAfter = YesNo::no;
  HeaderOption<PrintQuality> printQuality = PrintQuality::draft;
  HeaderOption<Pitch> pitch = Pitch::pica;
  int lineSpacing72 = 12;
  int reverseFeedLines = 0;
  int rowsPerPage = 99;
  int columnsPerRow = 77;
  int startLineFeeds = 0;
  int spareDigit = 0;
  std::string printStartCode1 = std::string(2, ' ');
  std::string printStartCode2 = std::string(3, ' ');
  std::string printStartCode3 = std::string(1, ' ');
  std::string sheetFeederCode = std::string(1, ' ');
  std::array<std::string, kMacroKeys> macroLabel;
  std::array<std::string, kMacroKeys> macroText;
  long recordLength = 22;

  FormHeader() {
    macroLabel.fill(std::string(kMacroLabelWidth, ' '));
    macroText.fill(std::string(kMacroTextWidth, ' '));
  }
  friend bool operator==(const FormHeader&, const FormHeader&) = default;
};

}  // namespace frame
