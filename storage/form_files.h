#pragma once
// The pages of a form on disk. The layout file (base name + ".TXT" on the
// data drive) and the two work files of the fill-in, Blatt.tmp (template)
// and Feld.tmp (entries) in the home, all hold the pages one after the
// other, rowsPerPage x columnsPerRow bytes each, without separators. A page
// moves between memory and a file with one read or one write.
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/drive_lock.h"
#include "frame/pages.h"
#include "frame/state_parts.h"

namespace storage {

inline constexpr std::string_view kTemplateFile = "Blatt.tmp";
inline constexpr std::string_view kEntryFile = "Feld.tmp";
constexpr std::uint64_t kCopyBlockBytes = 5000;
constexpr int kMaxPages = 9;

// The page grid of a form, kept inside the bounds of the page types even
// when a damaged header says otherwise.
struct PageGrid {
  int rows = frame::kMaxRows;
  int columns = frame::kMaxColumns;
  std::uint64_t pageBytes() const { return std::uint64_t(rows) * std::uint64_t(columns); }
};
PageGrid pageGridOf(const frame::FormHeader& header);
int pageCountOf(const frame::FormHeader& header);  // 0 to 9

// "X:" + base name + extension, e.g. "A:rechn1.TXT".
std::string formFileName(char drive, std::string_view baseName, std::string_view extension);
// The layout file of the current form.
std::string layoutFileName(const frame::CurrentForm& form);

// One page of a file in the layout format, read into a fresh buffer and
// only then put into `into`. Bytes the file does not have read as blanks;
// cells outside the grid are blank after reading. False when the user gave
// the read up: `into` is then unchanged, and must not be taken for the page.
[[nodiscard]] bool readPage(frame::FileAccess& files, PageGrid grid, std::string_view fileName, int page,
                            frame::Page& into);
// False when the write was skipped.
[[nodiscard]] bool writePage(frame::FileAccess& files, PageGrid grid, std::string_view fileName, int page,
                             const frame::Page& from);

// The operations below work on the form and on its currentPage; those that
// write give false when a write failed, those that load when the read was
// given up (the buffer then holds what it held). Those on the layout file take the
// drive lock of the machine, or are given the transaction of the operation
// they are part of; those on the work files in the home only the file
// access.
// pageCount pages of blanks
[[nodiscard]] bool createLayoutFile(frame::DeviceAccess& machine, const frame::CurrentForm& form);
[[nodiscard]] bool createLayoutFile(frame::Transaction& files, const frame::CurrentForm& form);
[[nodiscard]] bool loadDesignPage(frame::DeviceAccess& machine, frame::CurrentForm& form);  // layout file -> pageBuffer
// pageBuffer -> layout file
[[nodiscard]] bool saveDesignPage(frame::DeviceAccess& machine, const frame::CurrentForm& form);
[[nodiscard]] bool saveDesignPage(frame::Transaction& files, const frame::CurrentForm& form);
// every layout page -> Blatt.tmp and Feld.tmp
[[nodiscard]] bool startWorkFiles(frame::DeviceAccess& machine, const frame::CurrentForm& form);
// Blatt.tmp -> pageBuffer, and lastFieldRow
[[nodiscard]] bool loadTemplatePage(frame::FileAccess& files, frame::CurrentForm& form);
[[nodiscard]] bool loadEntryPage(frame::FileAccess& files, frame::CurrentForm& form);  // Feld.tmp -> entryPage
[[nodiscard]] bool saveEntryPage(frame::FileAccess& files, const frame::CurrentForm& form);  // entryPage -> Feld.tmp
// every page of Blatt.tmp -> Feld.tmp
[[nodiscard]] bool clearEntries(frame::FileAccess& files, const frame::CurrentForm& form);

// The layout file of one base name, byte for byte, as the layout file of
// another (on the same drive). False when it was not copied whole.
// copyFormFile does the same for the file of any extension.
[[nodiscard]] bool copyLayoutFile(frame::DeviceAccess& machine, char drive, std::string_view fromBaseName,
                                  std::string_view toBaseName);
[[nodiscard]] bool copyLayoutFile(frame::Transaction& files, char drive, std::string_view fromBaseName,
                                  std::string_view toBaseName);
[[nodiscard]] bool copyFormFile(frame::Transaction& files, char drive, std::string_view fromBaseName,
                                std::string_view toBaseName, std::string_view extension);

}  // namespace storage
