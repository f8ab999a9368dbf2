// Any bytes as a layout file, under any page grid a damaged header may give:
// loading, saving, the work files, clearing, the field scan and the copy
// must stay inside the page types and move exactly the page's bytes.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz_machine.h"
#include "storage/field_scan.h"
#include "storage/form_files.h"

using fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  auto& machine = fuzzing::FuzzMachine::instance();
  auto& state = machine.newSession();
  // Header values as read from a damaged file: out of range on both sides.
  state.header.rowsPerPage = static_cast<int>(data[0]) - 20;
  state.header.columnsPerRow = static_cast<int>(data[1]) - 20;
  // Every page count runs the same code; up to 3 keeps the file work per input small.
  state.header.pageCount = static_cast<int>(data[2] % 5) - 1;
  state.dataDrive = 'B';
  state.formBaseName = "rechn1";
  const std::string input(reinterpret_cast<const char*>(data) + 4, size - 4);
  // Files stay from input to input (creating them anew each time costs more
  // than the code under test); only the copy's target must not be there.
  machine.removeFile(machine.dir('B') / "kopie2.TXT");
  const auto layout = machine.dir('B') / "rechn1.TXT";
  machine.writeFile(layout, input);

  const storage::PageGrid grid = storage::pageGridOf(state.header);
  const int pages = storage::pageCountOf(state.header);
  check(grid.rows >= 1 && grid.rows <= frame::kMaxRows && grid.columns >= 1 && grid.columns <= frame::kMaxColumns,
        "grid inside the page types");
  const auto pageBytes = static_cast<std::size_t>(grid.pageBytes());

  state.currentPage = 1 + data[3] % 9;
  const std::size_t start = (state.currentPage - 1) * pageBytes;
  machine.dos().resetCounts();
  check(storage::loadDesignPage(state, state), "the page is read");
  check(machine.dos().calls(platform::FileOperation::read) == 1, "one read per page");
  // Whole pages and files are compared at once: the checks stay cheap next to the code they check.
  frame::Page expected;
  for (int row = 1; row <= grid.rows; ++row) {
    const std::size_t rowStart = start + (row - 1) * grid.columns;
    if (rowStart < input.size()) expected.setRow(row, input.substr(rowStart, grid.columns));
  }
  check(static_cast<const frame::Page&>(state.pageBuffer) == expected, "page cells as in the file, blanks elsewhere");
  const frame::Page design = state.pageBuffer;

  machine.dos().resetCounts();
  check(storage::saveDesignPage(state, state), "the page is stored");
  check(machine.dos().calls(platform::FileOperation::write) == 1, "one write per page");
  const std::string saved = machine.readFile(layout);
  std::string grown = input;
  if (grown.size() < start) grown.resize(start, '\0');  // a hole before a page written past the end
  if (grown.size() < start + pageBytes) grown.resize(start + pageBytes, ' ');
  check(saved == grown, "saving a loaded page changes nothing but the missing bytes of the page");

  check(storage::startWorkFiles(state, state), "the work files are made");
  check(storage::loadTemplatePage(state.files, state), "the template page is read");
  check(state.lastFieldRow >= 0 && state.lastFieldRow <= grid.rows, "last field row inside the page");
  check(state.currentPage > pages || static_cast<const frame::Page&>(state.pageBuffer) == design,
        "the template is the design");
  check(storage::loadEntryPage(state.files, state), "the entry page is read");
  state.entryPage.setRow(1, input.substr(0, 77));
  check(storage::saveEntryPage(state.files, state), "the entry page is saved");
  check(storage::clearEntries(state.files, state), "the entries are cleared");
  for (int page = 1; page <= pages; ++page) {
    state.currentPage = page;
    check(storage::loadEntryPage(state.files, state) && storage::loadTemplatePage(state.files, state),
          "the pages are read");
    check(static_cast<const frame::Page&>(state.entryPage) == static_cast<const frame::Page&>(state.pageBuffer),
          "cleared entries equal the template");
  }

  const auto fields = storage::scanFields(state.files, state.header, storage::layoutFileName(state));
  check(fields.has_value(), "every page is scanned");
  for (const auto& field : fields.value_or(storage::FieldList{}))
    check(field.page >= 1 && field.page <= pages && field.row <= grid.rows &&
              field.startColumn + field.width - 1 <= grid.columns + 1,
          "fields inside the pages");

  check(storage::copyLayoutFile(state, state.dataDrive, "rechn1", "kopie2"), "the layout is copied");
  check(machine.readFile(machine.dir('B') / "kopie2.TXT") == saved, "the copy is byte for byte");
  return 0;
}
