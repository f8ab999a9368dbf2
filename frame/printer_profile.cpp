/*
 * Keeps one table that ties each control sequence of PrinterProfile to its place, field widths and
 * label, and looks up widths in it. Member pointers let code walk all sequences in a loop without
 * naming them. The table is built on first use and never changes, so the references both functions
 * return stay valid for the run.
 */
#include "frame/printer_profile.h"

namespace frame {

const std::vector<SequenceLayout>& profileLayout() {
  using P = PrinterProfile;
  // Entries lie back to back: an offset plus the sum of its widths gives the next offset.
  // pageLength starts at 26 and takes 2+3+3+3 = 11 characters, so formFeed starts at 37. A changed
  // width would shift every later offset.
  static const std::vector<SequenceLayout> layout = {
      {&P::pica, 1, {2, 3}, "PICA"},
      {&P::elite, 6, {2, 3}, "ELITE"},
      {&P::condensedOn, 11, {2, 3}, "Schmalschrift EIN"},
      {&P::condensedOff, 16, {2, 3}, "Schmalschrift AUS"},
      {&P::lineSpacing8, 21, {2, 3}, "Zeilenanstand 1/8 Zoll"},
      {&P::pageLength, 26, {2, 3, 3, 3}, "Seitenlänge in Zoll"},
      {&P::formFeed, 37, {2, 3}, "Seitenvorschub"},
      {&P::printerReset, 42, {2, 3}, "Druckerreset"},
      {&P::boldOn, 47, {2, 2}, "Fettschrift EIN"},
      {&P::boldOff, 51, {2, 2}, "Fettschrift AUS"},
      {&P::underlineOn, 55, {2, 2, 2}, "unterstreichen EIN"},
      {&P::underlineOff, 61, {2, 2, 2}, "unterstreichen AUS"},
      {&P::reverseLineFeed, 67, {2, 2}, "Zeilenrücktransport"},
      {&P::lineSpacing6, 71, {2, 3}, "Zeilenanstand 1/6 Zoll"},
      {&P::lineSpacingN, 76, {2, 3}, "Zeilenanstand n/216"},
      {&P::leftMargin, 81, {2, 3}, "linker Rand"},
      {&P::paperEndOn, 86, {2, 3}, "Papierendefühler EIN"},
      {&P::paperEndOff, 91, {2, 3}, "Papierendefühler AUS"},
      {&P::italicOn, 96, {2, 2}, "Kursivschrift  EIN"},
      {&P::italicOff, 100, {2, 2}, "Kursivschrift  AUS"},
      {&P::userCode1, 104, {2, 3, 3}, "Individ. Zeichen 1"},
      {&P::userCode2, 112, {2, 3, 3}, "Individ. Zeichen 2"},
      {&P::userCode3, 120, {2, 3, 3}, "Individ. Zeichen 3"},
      {&P::nlqOn, 128, {2, 3, 3}, "NLQ EIN"},
      {&P::draftOn, 136, {2, 3, 3}, "DRAFT EIN (NLQ AUS)"},
      {&P::superscriptOn, 144, {2, 3, 3}, "hochgestellt  EIN"},
      {&P::superscriptOff, 152, {2, 3, 3}, "hochgestellt  AUS"},
  };
  return layout;
}

const std::vector<int>& fieldWidthsOf(ControlSequence PrinterProfile::*sequence) {
  static const std::vector<int> none;
  for (const auto& entry : profileLayout())
    if (entry.sequence == sequence) return entry.widths;
  // Reached only for a pointer without a table entry; the caller then gets zero fields.
  return none;
}

}  // namespace frame
