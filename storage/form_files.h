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
#include "frame/state.h"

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

// One page of a file in the layout format. Bytes the file does not have
// read as blanks; cells outside the grid are blank after reading. False
// when the user gave the read up: the page is then unchanged.
bool readPage(frame::FileAccess& files, PageGrid grid, std::string_view fileName, int page, frame::Page& into);
bool readPage(frame::ProgramState& state, std::string_view fileName, int page, frame::Page& into);
// False when the write was skipped.
[[nodiscard]] bool writePage(frame::FileAccess& files, PageGrid grid, std::string_view fileName, int page,
                             const frame::Page& from);
[[nodiscard]] bool writePage(frame::ProgramState& state, std::string_view fileName, int page, const frame::Page& from);

// The operations below work on the current form and on currentPage; those
// that write give false when a write failed. Those on the layout file take
// the drive lock, or are given the transaction of the operation they are
// part of.
[[nodiscard]] bool createLayoutFile(frame::ProgramState& state);  // pageCount pages of blanks
[[nodiscard]] bool createLayoutFile(frame::Transaction& files, const frame::CurrentForm& form);
void loadDesignPage(frame::ProgramState& state);                // layout file -> pageBuffer
[[nodiscard]] bool saveDesignPage(frame::ProgramState& state);  // pageBuffer -> layout file
[[nodiscard]] bool saveDesignPage(frame::Transaction& files, const frame::CurrentForm& form);
[[nodiscard]] bool startWorkFiles(frame::ProgramState& state);    // every layout page -> Blatt.tmp and Feld.tmp
void loadTemplatePage(frame::ProgramState& state);                // Blatt.tmp -> pageBuffer, and lastFieldRow
void loadEntryPage(frame::ProgramState& state);                   // Feld.tmp -> entryPage
[[nodiscard]] bool saveEntryPage(frame::ProgramState& state);     // entryPage -> Feld.tmp
[[nodiscard]] bool clearEntries(frame::ProgramState& state);      // every page of Blatt.tmp -> Feld.tmp

// The layout file of one base name, byte for byte, as the layout file of
// another (on the current data drive). False when it was not copied whole.
[[nodiscard]] bool copyLayoutFile(frame::ProgramState& state, std::string_view fromBaseName,
                                  std::string_view toBaseName);
[[nodiscard]] bool copyLayoutFile(frame::Transaction& files, char drive, std::string_view fromBaseName,
                                  std::string_view toBaseName);

}  // namespace storage
