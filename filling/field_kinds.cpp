#include "filling/field_kinds.h"

#include <cstdio>

#include "designer/page_view.h"
#include "filling/numbers.h"
#include "frame/screen_frame.h"
#include "frame/text.h"
#include "storage/field_scan.h"

namespace filling {

namespace {

std::string twoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

std::string& transferValue(frame::ProgramState& state, int transferIndex) {
  return state.fieldValues.transferValues[static_cast<std::size_t>(transferIndex - 1)];
}

void writeRepeatHint(frame::ProgramState& state, int repeatNumber) {
  auto& screen = state.screen;
  const auto& c = state.colours;
  frame::clearMessageLine(state);
  screen.setColours(c.headerText, c.background);
  frame::writeText(state, 25, 1, "Feld");
  screen.setColours(c.frameColour, c.background);
  screen.write(frame::formatNumber(repeatNumber));
  screen.setColours(c.headerText, c.background);
  screen.write(frame::cp(" mit Wiederholfunktion (gegenseitige Übernahme von Feldern gleicher Nr)"));
}

}  // namespace

DateTexts makeDateTexts(const platform::Date& date) {
  const std::string day = twoDigits(date.day);
  const std::string month = twoDigits(date.month);
  char year[16];
  std::snprintf(year, sizeof year, "%04d", date.year);
  const int monthIndex = date.month >= 1 && date.month <= 12 ? date.month : 0;
  DateTexts texts;
  texts.shortDateText = " " + day + "." + month + "." + twoDigits(date.year);
  std::string longDate = " " + day + ". " + frame::cp(MonthNames[static_cast<std::size_t>(monthIndex)]) + " " + year;
  // Too long ("September"): the leading blank goes, never the year.
  if (longDate.size() > kLongDateTemplate.size()) longDate.erase(0, 1);
  texts.longDateText = frame::padded(longDate, kLongDateTemplate.size());
  return texts;
}

DateTexts makeDateTexts(frame::ProgramState& state) { return makeDateTexts(state.console.today()); }

FieldKinds recogniseKinds(const EntryField& field) {
  const char t1 = field.templateChar(1);
  const char t2 = field.templateChar(2);
  const char t3 = field.templateChar(3);
  const char t4 = field.templateChar(4);
  FieldKinds kinds;
  kinds.shortDate = field.fieldText == kShortDateTemplate;
  kinds.longDate = field.fieldText == kLongDateTemplate;
  kinds.hashField = t1 == '#';
  kinds.repeat = kinds.hashField && isDigit(t2);
  kinds.transfer = kinds.hashField && isLetter(t2);
  if (kinds.repeat) kinds.repeatNumber = static_cast<int>(frame::leadingNumber(std::string{t2, t3}));
  if (kinds.transfer) kinds.transferIndex = t2 - 64;
  kinds.formula = t1 == kFormulaMark || t2 == kFormulaMark || t3 == kFormulaMark;
  kinds.numeric = t1 == '^' || t3 == '^' || t1 == kFormulaMark || t3 == kFormulaMark || kinds.transfer ||
                  (kinds.hashField && t4 == '^');
  return kinds;
}

void clearFieldValues(frame::ProgramState& state) {
  state.fieldValues.repeatValues.fill("");
  state.fieldValues.transferValues.fill("");
}

void fetchRepeatValue(frame::ProgramState& state, EntryField& field) {
  const auto kinds = recogniseKinds(field);
  std::string value;
  if (kinds.repeat) {
    value = state.fieldValues.repeatValues[static_cast<std::size_t>(kinds.repeatNumber)];
    writeRepeatHint(state, kinds.repeatNumber);
  }
  if (kinds.transfer) value = transferValue(state, kinds.transferIndex);
  const bool numericRepeat = kinds.repeat && (field.templateChar(3) == '^' || field.templateChar(4) == '^');
  // Numbers are taken over in single precision; an empty value gives "0".
  if (numericRepeat || kinds.transfer) value = singleNumberText(singleNumericValue(value));
  field.fieldText = frame::padded(value, static_cast<std::size_t>(field.fieldLength));
}

void storeRepeatValue(frame::ProgramState& state, const EntryField& field) {
  const auto kinds = recogniseKinds(field);
  if (kinds.repeat) state.fieldValues.repeatValues[static_cast<std::size_t>(kinds.repeatNumber)] = field.fieldText;
  if (kinds.transfer) transferValue(state, kinds.transferIndex) = field.fieldText;
}

void prepareField(frame::ProgramState& state, EntryField& field) {
  const auto kinds = recogniseKinds(field);
  if (kinds.shortDate) field.fieldText = makeDateTexts(state).shortDateText;
  if (kinds.longDate) field.fieldText = makeDateTexts(state).longDateText;
  if (kinds.hashField) fetchRepeatValue(state, field);
  if (kinds.formula) evaluateFormula(state, field);
  if (kinds.numeric) normaliseNumber(state, field);
}

void finishField(frame::ProgramState& state, EntryField& field) {
  if (state.editor.numericInput) formatNumber(state, field);
  if (field.templateChar(1) == '#') storeRepeatValue(state, field);
}

void takeValuesFromEntries(frame::ProgramState& state) {
  clearFieldValues(state);
  std::array<bool, frame::kRepeatNumbers> repeatTaken{};
  std::array<bool, frame::kTransferIndexes> transferTaken{};
  const storage::FieldList entries = storage::scanFields(state, storage::kEntryFile);
  const storage::FieldList templates = storage::scanFields(state, storage::kTemplateFile);
  for (std::size_t i = 0; i < entries.size() && i < templates.size(); ++i) {
    EntryField field;
    field.fieldLength = entries[i].width - 2;
    field.fieldText = entries[i].content;
    field.fieldTemplate = templates[i].content;
    const auto kinds = recogniseKinds(field);
    bool* taken = nullptr;
    if (kinds.repeat) taken = &repeatTaken[static_cast<std::size_t>(kinds.repeatNumber)];
    if (kinds.transfer) taken = &transferTaken[static_cast<std::size_t>(kinds.transferIndex - 1)];
    if (taken == nullptr || *taken) continue;
    *taken = true;
    storeRepeatValue(state, field);
  }
}

}  // namespace filling
