/*
 * Moves form pages between memory and files and copies them from file to file. Readers and writers
 * share one layout: the header's clamped row and column numbers give the page size, and page size
 * times page index gives the file position. The layout file is the source; its pages are copied
 * into both work files, after which the template is only read here and the entry file is saved
 * page by page or refilled from the template. Functions on the layout file that take the machine
 * run their work under the drive lock and turn a missing result into false.
 */
#include "storage/form_files.h"

#include <algorithm>
#include <array>
#include <span>

#include "frame/current_form.h"
#include "frame/drive_lock.h"
#include "frame/form_header.h"
#include "storage/field_scan.h"

namespace storage {
namespace {

constexpr std::size_t kPageBytesMax = std::size_t{frame::kMaxRows} * frame::kMaxColumns;

// Pages count from 1: with 20 rows of 70 columns, page 3 starts at byte 2 * 1400 = 2800. A page
// number below 1 maps to offset 0; without the max, a negative one would wrap to a huge unsigned
// offset.
std::uint64_t pageOffset(PageGrid grid, int page) { return std::uint64_t(std::max(page - 1, 0)) * grid.pageBytes(); }

// Every page of one file into the same page of the others; false when a
// read was given up or a write failed.
template <class... Targets>
bool copyPages(frame::FileAccess& files, const frame::FormHeader& header, std::string_view from, Targets... targets) {
  const PageGrid grid = pageGridOf(header);
  frame::Page page;
  bool written = true;
  for (int number = 1; number <= pageCountOf(header); ++number) {
    // A page that could not be read is copied blank, never as the page before.
    if (!readPage(files, grid, from, number, page)) {
      page.clear();
      written = false;
    }
    // The writes stand before "written" on purpose: the other way round, one failed page would
    // short-circuit the writes of all later pages. So the copy goes on to the last page and still
    // reports the failure.
    written = (writePage(files, grid, targets, number, page) && ...) && written;
  }
  return written;
}

}  // namespace

// The lower bound 1 keeps a page from having zero bytes; the upper bounds keep row and column
// loops inside the page's cells and a page inside the read buffer of readPage.
PageGrid pageGridOf(const frame::FormHeader& header) {
  return {std::clamp(header.rowsPerPage, 1, frame::kMaxRows), std::clamp(header.columnsPerRow, 1, frame::kMaxColumns)};
}

// A count of 12 becomes 9; a negative one becomes 0, and loops over the pages then do nothing.
int pageCountOf(const frame::FormHeader& header) { return std::clamp(header.pageCount, 0, kMaxPages); }

std::string formFileName(char drive, std::string_view baseName, std::string_view extension) {
  return std::string(1, drive) + ":" + std::string(baseName) + std::string(extension);
}

std::string layoutFileName(const frame::CurrentForm& form) {
  return formFileName(form.dataDrive, form.formBaseName, ".TXT");
}

bool readPage(frame::FileAccess& files, PageGrid grid, std::string_view fileName, int page, frame::Page& into) {
  // Sized for the largest grid, of which only the first pageBytes are used. The grid must
  // therefore be within the maximum, as pageGridOf makes it.
  std::array<char, kPageBytesMax> bytes;
  bytes.fill(' ');
  const auto wanted = std::span(bytes).first(static_cast<std::size_t>(grid.pageBytes()));
  // What does not arrive stays blank; a read given up changes no page.
  if (files.readAt(fileName, pageOffset(grid, page), wanted).givenUp()) return false;
  into.clear();
  // The file packs rows at the grid's width, while each row in memory has its own array, so rows
  // are copied one at a time. With 70 columns, row 2 comes from byte 70 of the buffer.
  for (int row = 1; row <= grid.rows; ++row)
    std::copy_n(wanted.data() + static_cast<std::ptrdiff_t>(row - 1) * grid.columns, grid.columns,
                into.cells[row - 1].data());
  return true;
}

bool writePage(frame::FileAccess& files, PageGrid grid, std::string_view fileName, int page, const frame::Page& from) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(grid.pageBytes()));
  for (int row = 1; row <= grid.rows; ++row) bytes += from.row(row, grid.columns);
  return files.writeAt(fileName, pageOffset(grid, page), bytes).ok();
}

// Stops at the first page that cannot be written; pages written before it stay in the file.
bool createLayoutFile(frame::Transaction& files, const frame::CurrentForm& form) {
  const frame::Page blank;
  const std::string name = layoutFileName(form);
  for (int page = 1; page <= pageCountOf(form.header); ++page)
    if (!writePage(files, pageGridOf(form.header), name, page, blank)) return false;
  return true;
}

bool createLayoutFile(frame::DeviceAccess& machine, const frame::CurrentForm& form) {
  return frame::underDriveLock(machine, form.dataDrive, platform::LockKind::exclusive,
                               [&](frame::Transaction& files) { return createLayoutFile(files, form); })
      .valueOr(false);
}

bool loadDesignPage(frame::DeviceAccess& machine, frame::CurrentForm& form) {
  return frame::underDriveLock(machine, form.dataDrive, platform::LockKind::shared,
                               [&](frame::Transaction& files) {
                                 return readPage(files, pageGridOf(form.header), layoutFileName(form),
                                                 form.currentPage, form.pageBuffer);
                               })
      .valueOr(false);
}

// The form lock is checked first, so once it is lost nothing reaches the layout file. True needs
// the flush to succeed as well as the write. The overload taking the machine comes through here,
// so both keep this rule.
bool saveDesignPage(frame::Transaction& files, const frame::CurrentForm& form) {
  return !frame::formLockLost(form) && writePage(files, pageGridOf(form.header), layoutFileName(form), form.currentPage, form.pageBuffer) &&
         files.flush(layoutFileName(form)).ok();
}

bool saveDesignPage(frame::DeviceAccess& machine, const frame::CurrentForm& form) {
  return frame::underDriveLock(machine, form.dataDrive, platform::LockKind::exclusive,
                               [&](frame::Transaction& files) { return saveDesignPage(files, form); })
      .valueOr(false);
}

// A shared lock is enough, since the data drive is only read and the writes go to the home. Each
// layout page is read once and written to both files, which therefore start out equal.
bool startWorkFiles(frame::DeviceAccess& machine, const frame::CurrentForm& form) {
  return frame::underDriveLock(machine, form.dataDrive, platform::LockKind::shared,
                               [&](frame::Transaction& files) {
                                 return copyPages(files, form.header, layoutFileName(form), kTemplateFile, kEntryFile);
                               })
      .valueOr(false);
}

// lastFieldRow is derived from the buffer just loaded, so the two belong together; a read given up
// returns before either changes.
bool loadTemplatePage(frame::FileAccess& files, frame::CurrentForm& form) {
  const PageGrid grid = pageGridOf(form.header);
  if (!readPage(files, grid, kTemplateFile, form.currentPage, form.pageBuffer)) return false;
  form.lastFieldRow = lastFieldRowOf(form.pageBuffer, grid);
  return true;
}

bool loadEntryPage(frame::FileAccess& files, frame::CurrentForm& form) {
  return readPage(files, pageGridOf(form.header), kEntryFile, form.currentPage, form.entryPage);
}

bool saveEntryPage(frame::FileAccess& files, const frame::CurrentForm& form) {
  return writePage(files, pageGridOf(form.header), kEntryFile, form.currentPage, form.entryPage);
}

// Overwrites the entries of all pages, not just the current one. The entry page held in memory is
// not touched and has to be loaded again to match the file.
bool clearEntries(frame::FileAccess& files, const frame::CurrentForm& form) {
  return copyPages(files, form.header, kTemplateFile, kEntryFile);
}

bool copyLayoutFile(frame::Transaction& files, char drive, std::string_view fromBaseName, std::string_view toBaseName) {
  return copyFormFile(files, drive, fromBaseName, toBaseName, ".TXT");
}

bool copyFormFile(frame::Transaction& files, char drive, std::string_view fromBaseName, std::string_view toBaseName,
                  std::string_view extension) {
  const std::string from = formFileName(drive, fromBaseName, extension);
  const std::string to = formFileName(drive, toBaseName, extension);
  std::uint64_t length = 0;
  if (!files.length(from, length).ok()) return false;
  std::array<char, kCopyBlockBytes> block;
  // A length of 12000 is copied as blocks of 5000, 5000 and 2000 bytes; the min keeps the last
  // read within the source's length.
  for (std::uint64_t offset = 0; offset < length; offset += kCopyBlockBytes) {
    const auto wanted = std::span(block).first(static_cast<std::size_t>(std::min(kCopyBlockBytes, length - offset)));
    const auto read = files.readAt(from, offset, wanted);
    const auto arrived = std::string_view(wanted.data(), read.count);
    // What arrived is written before the read's own result is looked at, so a partly failed read
    // still leaves its bytes in the target, yet the copy ends with false. After false the target
    // may hold only the beginning of the source.
    if (arrived.empty() || !files.writeAt(to, offset, arrived).ok() || !read.ok()) return false;
  }
  return true;
}

bool copyLayoutFile(frame::DeviceAccess& machine, char drive, std::string_view fromBaseName, std::string_view toBaseName) {
  return frame::underDriveLock(
             machine, drive, platform::LockKind::exclusive,
             [&](frame::Transaction& files) { return copyLayoutFile(files, drive, fromBaseName, toBaseName); })
      .valueOr(false);
}

}  // namespace storage
