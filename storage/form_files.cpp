#include "storage/form_files.h"

#include <algorithm>
#include <array>
#include <span>

#include "frame/drive_lock.h"
#include "storage/field_scan.h"

namespace storage {
namespace {

constexpr std::size_t kPageBytesMax = std::size_t{frame::kMaxRows} * frame::kMaxColumns;

std::uint64_t pageOffset(PageGrid grid, int page) { return std::uint64_t(std::max(page - 1, 0)) * grid.pageBytes(); }

// Every page of one file into the same page of the others; false when a
// read was given up or a write failed.
template <class... Targets>
bool copyPages(frame::ProgramState& state, std::string_view from, Targets... targets) {
  frame::Page page;
  bool written = true;
  for (int number = 1; number <= pageCountOf(state.header); ++number) {
    // A page that could not be read is copied blank, never as the page before.
    if (!readPage(state, from, number, page)) {
      page.clear();
      written = false;
    }
    written = (writePage(state, targets, number, page) && ...) && written;
  }
  return written;
}

}  // namespace

PageGrid pageGridOf(const frame::FormHeader& header) {
  return {std::clamp(header.rowsPerPage, 1, frame::kMaxRows), std::clamp(header.columnsPerRow, 1, frame::kMaxColumns)};
}

int pageCountOf(const frame::FormHeader& header) { return std::clamp(header.pageCount, 0, kMaxPages); }

std::string formFileName(char drive, std::string_view baseName, std::string_view extension) {
  return std::string(1, drive) + ":" + std::string(baseName) + std::string(extension);
}

std::string layoutFileName(const frame::CurrentForm& form) {
  return formFileName(form.dataDrive, form.formBaseName, ".TXT");
}

bool readPage(frame::ProgramState& state, std::string_view fileName, int page, frame::Page& into) {
  const PageGrid grid = pageGridOf(state.header);
  std::array<char, kPageBytesMax> bytes;
  bytes.fill(' ');
  const auto wanted = std::span(bytes).first(static_cast<std::size_t>(grid.pageBytes()));
  // What does not arrive stays blank; a read given up changes no page.
  if (state.files.readAt(fileName, pageOffset(grid, page), wanted).givenUp()) return false;
  into.clear();
  for (int row = 1; row <= grid.rows; ++row)
    std::copy_n(wanted.data() + (row - 1) * grid.columns, grid.columns, into.cells[row - 1].data());
  return true;
}

bool writePage(frame::ProgramState& state, std::string_view fileName, int page, const frame::Page& from) {
  const PageGrid grid = pageGridOf(state.header);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(grid.pageBytes()));
  for (int row = 1; row <= grid.rows; ++row) bytes += from.row(row, grid.columns);
  return state.files.writeAt(fileName, pageOffset(grid, page), bytes).ok();
}

bool createLayoutFile(frame::ProgramState& state) {
  return frame::underDriveLock(state, platform::LockKind::exclusive, [&] {
    const frame::Page blank;
    const std::string name = layoutFileName(state);
    for (int page = 1; page <= pageCountOf(state.header); ++page)
      if (!writePage(state, name, page, blank)) return false;
    return true;
  });
}

void loadDesignPage(frame::ProgramState& state) {
  frame::underDriveLock(state, platform::LockKind::shared,
                        [&] { readPage(state, layoutFileName(state), state.currentPage, state.pageBuffer); });
}

bool saveDesignPage(frame::ProgramState& state) {
  return frame::underDriveLock(state, platform::LockKind::exclusive, [&] {
    return writePage(state, layoutFileName(state), state.currentPage, state.pageBuffer) &&
           state.files.flush(layoutFileName(state)).ok();
  });
}

bool startWorkFiles(frame::ProgramState& state) {
  return frame::underDriveLock(state, platform::LockKind::shared,
                               [&] { return copyPages(state, layoutFileName(state), kTemplateFile, kEntryFile); });
}

void loadTemplatePage(frame::ProgramState& state) {
  readPage(state, kTemplateFile, state.currentPage, state.pageBuffer);
  state.lastFieldRow = lastFieldRowOf(state.pageBuffer, pageGridOf(state.header));
}

void loadEntryPage(frame::ProgramState& state) { readPage(state, kEntryFile, state.currentPage, state.entryPage); }

bool saveEntryPage(frame::ProgramState& state) {
  return writePage(state, kEntryFile, state.currentPage, state.entryPage);
}

bool clearEntries(frame::ProgramState& state) { return copyPages(state, kTemplateFile, kEntryFile); }

bool copyLayoutFile(frame::ProgramState& state, std::string_view fromBaseName, std::string_view toBaseName) {
  const std::string from = formFileName(state.dataDrive, fromBaseName, ".TXT");
  const std::string to = formFileName(state.dataDrive, toBaseName, ".TXT");
  return frame::underDriveLock(state, platform::LockKind::exclusive, [&] {
    std::uint64_t length = 0;
    if (!state.files.length(from, length).ok()) return false;
    std::array<char, kCopyBlockBytes> block;
    for (std::uint64_t offset = 0; offset < length; offset += kCopyBlockBytes) {
      const auto wanted = std::span(block).first(static_cast<std::size_t>(std::min(kCopyBlockBytes, length - offset)));
      const auto read = state.files.readAt(from, offset, wanted);
      const auto arrived = std::string_view(wanted.data(), read.count);
      if (arrived.empty() || !state.files.writeAt(to, offset, arrived).ok() || !read.ok()) return false;
    }
    return true;
  });
}

}  // namespace storage
