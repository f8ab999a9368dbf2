/*
 * Works out what an entry field is from its template characters and carries it through a visit.
 * The fill-in calls prepareField, lets the user edit, calls finishEdit until it returns true, and
 * then finishField with the text as written back. Values pass between "#" fields through the
 * form's fieldValues: fetched during preparation, stored at the end. The kinds are not kept in the
 * field; each step recognises them again.
 */
#include "filling/field_kinds.h"

#include <cstdio>

#include "designer/page_view.h"
#include "dialog_kit/screen_frame.h"
#include "filling/numbers.h"
#include "frame/current_form.h"
#include "frame/dialog_state.h"
#include "frame/machine.h"
#include "frame/text.h"
#include "platform/keys.h"

namespace filling {

namespace {

// The last two digits with a leading zero: 5 gives "05", the year 1989 gives "89".
std::string twoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

// Transfer index 1 is held at [0].
std::size_t transferSlot(int transferIndex) { return static_cast<std::size_t>(transferIndex - 1); }

void writeRepeatHint(frame::Machine& machine, int repeatNumber) {
  using dialog_kit::Ink;
  dialog_kit::clearMessageLine(machine);
  dialog_kit::writePieces(machine, dialog_kit::kMessageRow, 1,
                          {{Ink::header, "Feld"},
                           {Ink::frame, frame::formatNumber(repeatNumber)},
                           {Ink::header, " mit Wiederholfunktion (gegenseitige Übernahme von Feldern gleicher Nr)"}});
}

}  // namespace

DateTexts makeDateTexts(const platform::Date& date) {
  const std::string day = twoDigits(date.day);
  const std::string month = twoDigits(date.month);
  char year[16];
  std::snprintf(year, sizeof year, "%04d", date.year);
  // A month outside 1 to 12 selects the empty name at index 0 instead of reading past the table.
  const int monthIndex = date.month >= 1 && date.month <= 12 ? date.month : 0;
  DateTexts texts;
  texts.shortDateText = " " + day + "." + month + "." + twoDigits(date.year);
  // The name is converted to CP437 before the length is measured, so that "ä" counts as one
  // character. " 15. September 1989" has 19 characters against the 18 of the template.
  std::string longDate = " " + day + ". " + frame::cp(MonthNames[static_cast<std::size_t>(monthIndex)]) + " " + year;
  // Too long ("September"): the leading blank goes, never the year.
  if (longDate.size() > kLongDateTemplate.size()) longDate.erase(0, 1);
  texts.longDateText = frame::padded(longDate, kLongDateTemplate.size());
  return texts;
}

DateTexts makeDateTexts(frame::Machine& machine) { return makeDateTexts(machine.console.today()); }

// The two date kinds look at the working text, the others at the template. A date field that has
// been filled in therefore stops being a date kind and keeps its entry on the next visit.
// Positions past the end of a short field match no mark.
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
  // 'A' is 65 and gives 1, 'a' is 97 and gives 33; the characters between 'Z' and 'a' are not
  // letters, so 27 to 32 do not occur.
  if (kinds.transfer) kinds.transferIndex = t2 - 64;
  kinds.formula = t1 == kFormulaMark || t2 == kFormulaMark || t3 == kFormulaMark;
  // A formula mark in second position makes the field a formula without making it numeric by
  // itself. The '^' in fourth position counts for "#" fields alone, where a two-digit repeat
  // number pushes it there, as in "#12^".
  kinds.numeric = t1 == '^' || t3 == '^' || t1 == kFormulaMark || t3 == kFormulaMark || kinds.transfer ||
                  (kinds.hashField && t4 == '^');
  return kinds;
}

// Without this, "#" fields of a new pass would be filled with values from the one before.
void clearFieldValues(frame::CurrentForm& form) {
  form.fieldValues.repeatValues.fill("");
  form.fieldValues.transferValues.fill("");
}

std::optional<Decimal> fetchRepeatValue(const frame::FieldValues& values, EntryField& field) {
  const auto kinds = recogniseKinds(field);
  std::string value;
  if (kinds.repeat) value = values.repeatValues[static_cast<std::size_t>(kinds.repeatNumber)];
  if (kinds.transfer) value = values.transferValues[transferSlot(kinds.transferIndex)];
  // The mark follows the repeat number directly: third position in "#1^", fourth in "#12^".
  const bool numericRepeat = kinds.repeat && (field.templateChar(3) == '^' || field.templateChar(4) == '^');
  std::optional<Decimal> number;
  // Numbers are taken over exactly; an empty value gives 0.
  if (numericRepeat || kinds.transfer) {
    number = numericValue(value);
    value = numberText(*number);
  }
  field.fieldText = frame::padded(value, static_cast<std::size_t>(field.fieldLength));
  return number;
}

// The last visited field of a number or letter decides the value. When ESC drops the edit of a
// field not filled in before, the page still shows the template, and its marks must not be handed
// on as a value.
void storeRepeatValue(frame::CurrentForm& form, const EntryField& field) {
  const auto kinds = recogniseKinds(field);
  // A field still holding its template holds no entry.
  const std::string value = field.fieldText == field.fieldTemplate ? std::string() : field.fieldText;
  if (kinds.repeat) form.fieldValues.repeatValues[static_cast<std::size_t>(kinds.repeatNumber)] = value;
  if (kinds.transfer) form.fieldValues.transferValues[transferSlot(kinds.transferIndex)] = value;
}

std::optional<Decimal> prepareFieldText(const platform::Date& today, const frame::FieldValues& values,
                                        EntryField& field) {
  // Taken once, before the date replaces the template text that identifies a date field.
  const auto kinds = recogniseKinds(field);
  if (kinds.shortDate) field.fieldText = makeDateTexts(today).shortDateText;
  if (kinds.longDate) field.fieldText = makeDateTexts(today).longDateText;
  // A number handed on is passed as its value: the text may be too narrow.
  std::optional<Decimal> handedOn;
  if (kinds.hashField) handedOn = fetchRepeatValue(values, field);
  // Runs after the "#" step, so for a field that is both, the formula's result replaces the value
  // fetched.
  if (kinds.formula) handedOn = evaluateFormula(values, field);
  if (kinds.numeric) normaliseNumberText(field, handedOn);
  return handedOn;
}

void prepareField(const FieldVisit& visit, EntryField& field) {
  const auto kinds = recogniseKinds(field);
  // The console is asked for the date just when it will be used; for other fields the empty date
  // passed on is not read.
  const bool dated = kinds.shortDate || kinds.longDate;
  (void)prepareFieldText(dated ? visit.machine.console.today() : platform::Date{}, visit.values, field);
  if (kinds.repeat) writeRepeatHint(visit.machine, kinds.repeatNumber);
  if (kinds.numeric) startNumericInput(visit.machine, visit.editor, field);
}

// Takes the field by value, so the caller's copy stays unchanged.
std::string textLeftByEnter(const platform::Date& today, const frame::FieldValues& values, EntryField field) {
  (void)prepareFieldText(today, values, field);
  // Enter on the prepared number: aligned as finishEdit aligns a number handed on.
  if (recogniseKinds(field).numeric) alignHandedOnNumber(field);
  return field.fieldText;
}

bool keepsEdit(platform::Key endKey) {
  using namespace platform::scancode;
  // Among the plain characters ESC alone drops the edit. F2 and F5 to F10 drop it because the
  // fill-in puts a date or macro text in its place.
  if (!endKey.extended) return endKey.code != platform::keycode::escape;
  return endKey.code != f2 && !(endKey.code >= f5 && endKey.code <= f10);
}

// Returning false makes the caller's loop edit the field again; true lets it go on to write the
// text back.
bool finishEdit(const FieldVisit& visit, EntryField& field, std::string_view prepared, platform::Key endKey,
                const std::optional<std::string>& replacement) {
  if (!visit.editor.numericInput) return true;
  NumberRefusal refusal = NumberRefusal::none;
  // Tested before keepsEdit, which is false for the keys that bring a replacement; the other way
  // round, the date or macro text would be dropped unformatted.
  if (replacement) {
    // Put in as if typed, and checked as typed; refused, the edit goes on.
    const std::string edited = field.fieldText;
    field.fieldText = *replacement;
    refusal = formatNumber(visit, field, NumberSource::typed);
    if (refusal != NumberRefusal::none) field.fieldText = edited;
  } else if (!keepsEdit(endKey)) {
    endNumericInput(visit.editor);  // ESC: the dropped text is never formatted
    return true;
  } else {
    // Text equal to what the preparation left counts as handed on, so leaving the field unchanged
    // is not treated as typing a number.
    refusal = formatNumber(visit, field, field.fieldText == prepared ? NumberSource::handedOn : NumberSource::typed);
  }
  if (refusal == NumberRefusal::none) return true;
  dialog_kit::flashRefusal(visit.machine, refusalMessage(refusal));
  // Sets up digits-only input again for the repeated edit.
  startNumericInput(visit.machine, visit.editor, field);
  return false;
}

// Needs the text read back from the page, not the edited one: after ESC the page keeps its former
// entry, and a macro text shorter than the field leaves the remaining characters standing.
void finishField(frame::CurrentForm& form, EntryField& field, std::string_view writtenBack) {
  field.fieldText = std::string(writtenBack);
  if (field.templateChar(1) == '#') storeRepeatValue(form, field);
}

}  // namespace filling
