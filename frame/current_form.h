#pragma once
// The form that is open, with what its designer, its fill-in and its
// records keep while it is.
#include <array>
#include <optional>
#include <string>

#include "frame/form_header.h"
#include "frame/pages.h"
#include "platform/drive_locks.h"

namespace frame {

struct PageView {
  int topRow = 1;
  int cursorRow = 1;
  int cursorColumn = 1;
  int viewRow = 1;
};

enum class LineMode { Off, Single, Double };

struct DesignerState {
  int doubleLineToggle = 1;
  int singleLineToggle = 1;
  int symbolIndex = 0;
  char lastDirection = 'r';  // 'u', 'd', 'l' or 'r': the previous arrow-key step
  LineMode lineMode = LineMode::Off;
  // Pushes against the start and the end of the page since the last reset.
  int topBumps = 0;
  int bottomBumps = 0;
  bool macroKeysEdited = false;  // F3 was used: the header gets the macros on leaving
};

// One entry of a form's record index: its place (from 0) and its
// 16-character name.
struct RecordNameEntry {
  int index = 0;
  std::string name;
  friend bool operator==(const RecordNameEntry&, const RecordNameEntry&) = default;
};

// The data records while a form is filled: the record last loaded (which the
// end-of-form menu offers to overwrite) and the entry the last search found.
struct RecordStore {
  std::optional<RecordNameEntry> current;
  // The current record's place after its name line, as it was loaded or
  // last overwritten: an overwrite goes only over that very record.
  std::string currentBody;
  std::optional<RecordNameEntry> found;
};

constexpr int kRepeatNumbers = 100;   // repeat numbers 0 .. 99
constexpr int kTransferIndexes = 60;  // transfer indexes 1 .. 60 ("A" = 1, "z" = 58)

// Texts handed between entry fields during one fill-in pass: the last entry
// of each repeat number and of each transfer letter.
struct FieldValues {
  std::array<std::string, kRepeatNumbers> repeatValues;
  std::array<std::string, kTransferIndexes> transferValues;  // index 1 at [0]
};

// The form being designed, filled in or printed.
struct CurrentForm {
  FormHeader header;
  char dataDrive = ' ';
  std::string formBaseName;
  int listNumber = 0;
  // Held while the form is designed or filled in; given back by the start menu.
  platform::HeldLock formLock;
  int currentPage = 1;
  int lastFieldRow = 0;
  PageBuffer pageBuffer;
  EntryPage entryPage;
  PageView pageView;
  DesignerState designer;
  RecordStore records;

  FieldValues fieldValues;
};

}  // namespace frame
