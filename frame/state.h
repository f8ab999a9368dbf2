#pragma once
// Program-wide state. One ProgramState lives for the whole run; tests build
// a fresh one over a headless console.
#include <array>
#include <optional>
#include <string>

#include "frame/error_policy.h"
#include "frame/file_access.h"
#include "frame/header_options.h"
#include "frame/pages.h"
#include "frame/printer_profile.h"
#include "platform/console.h"
#include "platform/drive_locks.h"
#include "platform/file_system.h"
#include "platform/printer_sink.h"

namespace frame {

struct ColourScheme {
  int background = 0;
  int frameColour = 0;
  int headerText = 0;
  int formText = 0;
  int keyBarBackground = 0;
  int keyBarText = 0;
  friend bool operator==(const ColourScheme&, const ColourScheme&) = default;
};

constexpr int kMacroKeys = 6;  // F5 .. F10
constexpr int kMacroLabelWidth = 11;
constexpr int kMacroTextWidth = 50;

// The current form's settings, stored as the header block of its .DAT file.
struct FormHeader {
  std::string formName = std::string(16, ' ');
  int pageCount = 1;
  HeaderOption<FormKind> formKind = FormKind::prePrinted;
  int paperHeightMm = 305;
  int paperWidthMm = 210;
  HeaderOption<FeedMode> feedMode = FeedMode::singleSheets;
  HeaderOption<YesNo> initPrinter = YesNo::yes;  // reset the printer before printing
  HeaderOption<YesNo> paperEndSensorOff = YesNo::no;
  HeaderOption<YesNo> formFeedAfter = YesNo::no;
  HeaderOption<PrintQuality> printQuality = PrintQuality::draft;
  HeaderOption<Pitch> pitch = Pitch::pica;
  int lineSpacing72 = 12;
  int reverseFeedLines = 0;
  int rowsPerPage = 99;
  int columnsPerRow = 77;
  int startLineFeeds = 0;
  int spareDigit = 0;
  std::string printStartCode1 = std::string(2, ' ');
  std::string printStartCode2 = std::string(3, ' ');
  std::string printStartCode3 = std::string(1, ' ');
  std::string sheetFeederCode = std::string(1, ' ');
  std::array<std::string, kMacroKeys> macroLabel;
  std::array<std::string, kMacroKeys> macroText;
  long recordLength = 22;

  FormHeader() {
    macroLabel.fill(std::string(kMacroLabelWidth, ' '));
    macroText.fill(std::string(kMacroTextWidth, ' '));
  }
  friend bool operator==(const FormHeader&, const FormHeader&) = default;
};

struct PageView {
  int topRow = 1;
  int cursorRow = 1;
  int cursorColumn = 1;
  int viewRow = 1;
};

// How a dialog ended: its entries confirmed, or left with ESC.
enum class DialogResult { done, cancelled };

enum class InsertMode { off, on };
// "EIN" or "AUS", as the headers of the dialogs show it.
inline const char* insertModeText(InsertMode mode) { return mode == InsertMode::on ? "EIN" : "AUS"; }

// Line editor state shared by every dialog.
struct LineEditorState {
  InsertMode insertMode = InsertMode::off;
  bool numericInput = false;
  bool signedNumbers = false;  // with numericInput: "-" may be typed at the first position
  // With numericInput: a printer code, digits only; "," ends the edit (to
  // the next code) and a point beeps.
  bool byteCodes = false;
  // When set: a character that would push one out of a full field is
  // refused with this text on row 25 (UTF-8) instead of overwriting the last.
  const char* fullFieldRefusal = nullptr;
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

// Printer switch states, kept for the whole run.
struct PrinterSwitches {
  bool bold = false;
  bool underline = false;
  bool italic = false;
  friend bool operator==(const PrinterSwitches&, const PrinterSwitches&) = default;
};

constexpr int kRepeatNumbers = 100;   // repeat numbers 0 .. 99
constexpr int kTransferIndexes = 60;  // transfer indexes 1 .. 60 ("A" = 1, "z" = 58)

// Texts handed between entry fields during one fill-in pass: the last entry
// of each repeat number and of each transfer letter.
struct FieldValues {
  std::array<std::string, kRepeatNumbers> repeatValues;
  std::array<std::string, kTransferIndexes> transferValues;  // index 1 at [0]
};

// The checked access to the machine's files, drive locks and printer, with
// the printer's configuration and the error policy that reports their
// failures: all that storage and the printer codes use, and all that a
// program without a screen has.
struct DeviceAccess {
  // Without locks, for one user alone; the program passes the real ones.
  DeviceAccess(platform::FileSystem& dos, platform::PrinterSink& printer, ErrorReporter& reporter,
               platform::DriveLocks& locks = platform::noDriveLocks());
  DeviceAccess(const DeviceAccess&) = delete;
  DeviceAccess& operator=(const DeviceAccess&) = delete;

  platform::FileSystem& dos;
  platform::DriveLocks& locks;

  // Configuration, loaded at start-up.
  PrinterProfile printerProfile;
  PrinterSwitches printerSwitches;

  // Declared after dos: they are built over it.
  ErrorPolicy errorPolicy;
  FileAccess files;
  PrinterOutput printer;
};

// The screen side of the machine: the console with its screen, the display
// kind and colours, and the report of failures on row 25.
struct Terminal {
  explicit Terminal(platform::Console& console);
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  platform::Console& console;
  platform::Screen& screen;
  int displayKind = 2;
  ColourScheme colours;
  ScreenReporter screenReporter;  // declared after console and colours: built over them
};

// The machine the program runs on: devices, configuration loaded at start-up,
// and the services that report device failures. The terminal comes first: the
// error policy reports on its screen.
struct Machine : Terminal, DeviceAccess {
  // Without locks, for one user alone; the program passes the real ones.
  Machine(platform::Console& console, platform::FileSystem& dos, platform::PrinterSink& printer,
          platform::DriveLocks& locks = platform::noDriveLocks());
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

// What the dialog in progress shares: the line editor.
struct DialogState {
  LineEditorState editor;
};

// The whole run's state. Functions that touch only one part take that part.
struct ProgramState : Machine, CurrentForm, DialogState {
  using Machine::Machine;
};

}  // namespace frame
