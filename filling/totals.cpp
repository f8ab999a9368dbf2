/*
 * Walks the form's entry fields in page and field order and works out the text each would hold
 * after being passed with Enter. recomputeFormulas loads the entry and template pages, clears the
 * values in form.fieldValues and hands each field to walkedText, which refills those values as it
 * goes and computes formulas from them. The order of the walk therefore matters: a field sees the
 * values as they stand when its turn comes.
 */
#include "filling/totals.h"

#include <array>
#include <string>
#include <vector>

#include "filling/field_kinds.h"
#include "filling/numbers.h"
#include "frame/current_form.h"
#include "frame/text.h"
#include "storage/field_scan.h"
#include "storage/form_files.h"

namespace filling {

namespace {

// What a visit ended with Enter leaves in a field that is not being
// edited, `taken` telling which repeat numbers and transfer letters have
// had their first field.
std::string walkedText(frame::CurrentForm& form, EntryField& field, std::array<bool, frame::kRepeatNumbers>& repeatTaken,
                       std::array<bool, frame::kTransferIndexes>& transferTaken) {
  const auto kinds = recogniseKinds(field);
  const auto width = static_cast<std::size_t>(field.fieldLength);
  std::string text = field.fieldText;
  if (kinds.hashField) {
    bool* taken = nullptr;
    const std::string* value = nullptr;
    if (kinds.repeat) {
      taken = &repeatTaken[static_cast<std::size_t>(kinds.repeatNumber)];
      value = &form.fieldValues.repeatValues[static_cast<std::size_t>(kinds.repeatNumber)];
    } else if (kinds.transfer) {
      // Transfer indexes count from 1, so index 1 uses slot 0; a repeat number is its own slot.
      taken = &transferTaken[static_cast<std::size_t>(kinds.transferIndex - 1)];
      value = &form.fieldValues.transferValues[static_cast<std::size_t>(kinds.transferIndex - 1)];
    }
    // The first field of a number or letter matches neither branch: it keeps its own text, which
    // becomes the value for later ones.
    if (taken == nullptr) {
      text = std::string(width, ' ');
    } else if (*taken) {
      text = kinds.numeric ? alignNumber(numericValue(*value), field.fieldTemplate).text : frame::padded(*value, width);
    }
    if (taken != nullptr) *taken = true;
  }
  // Never visited, a number field still holds its marks; Enter would leave
  // its zero there.
  if (kinds.numeric && !kinds.formula && text == field.fieldTemplate)
    text = alignNumber(numericValue(""), field.fieldTemplate).text;
  // Comes after the other steps, so the result replaces whatever they put into text.
  if (kinds.formula) text = formulaFieldText(field.fieldTemplate, form.fieldValues);
  // storeRepeatValue is given only the form and the field, so the new text must be in the field
  // before that call.
  field.fieldText = text;
  if (kinds.hashField) storeRepeatValue(form, field);
  return text;
}

}  // namespace

RecomputeResult recomputeFormulas(frame::FileAccess& files, frame::CurrentForm& form) {
  const storage::PageGrid grid = storage::pageGridOf(form.header);
  const int pages = storage::pageCountOf(form.header);
  std::vector<frame::Page> entries(static_cast<std::size_t>(pages));
  std::vector<frame::Page> templates(static_cast<std::size_t>(pages));
  // All reading is done before the values are cleared, so a failed read leaves both form and files
  // as they were.
  for (int page = 1; page <= pages; ++page) {
    const auto index = static_cast<std::size_t>(page - 1);
    if (!storage::readPage(files, grid, storage::kEntryFile, page, entries[index]) ||
        !storage::readPage(files, grid, storage::kTemplateFile, page, templates[index]))
      return RecomputeResult::notRead;
  }
  clearFieldValues(form);
  // These flags outlive the page loop: a number first met on page 1 is filled in from there on
  // page 2.
  std::array<bool, frame::kRepeatNumbers> repeatTaken{};
  std::array<bool, frame::kTransferIndexes> transferTaken{};
  for (int page = 1; page <= pages; ++page) {
    auto& entryPage = entries[static_cast<std::size_t>(page - 1)];
    const auto& templatePage = templates[static_cast<std::size_t>(page - 1)];
    storage::FieldList fields;
    storage::scanPageFields(entryPage, grid, page, fields);
    bool changed = false;
    for (const auto& found : fields) {
      EntryField field;
      field.fieldStartColumn = found.startColumn;
      // The width counts one cell at each end that is not content. With startColumn 5 and width 10
      // the text has 8 characters, in columns 6 to 13.
      field.fieldLength = found.width - 2;
      field.fieldText = found.content;
      field.fieldTemplate = std::string(templatePage.row(found.row, grid.columns)
                                            .substr(static_cast<std::size_t>(found.startColumn),
                                                    static_cast<std::size_t>(field.fieldLength)));
      const std::string text = walkedText(form, field, repeatTaken, transferTaken);
      if (text == found.content) continue;
      for (std::size_t i = 0; i < text.size(); ++i)
        entryPage.at(found.row, found.startColumn + 1 + static_cast<int>(i)) = text[i];
      changed = true;
    }
    if (!changed) continue;
    // A failed write ends the walk at once; changed pages before this one are already in the file.
    if (!storage::writePage(files, grid, storage::kEntryFile, page, entryPage))
      return RecomputeResult::notWritten;
    // The page in memory stays what the file holds.
    if (page == form.currentPage) static_cast<frame::Page&>(form.entryPage) = entryPage;
  }
  return RecomputeResult::done;
}

}  // namespace filling
