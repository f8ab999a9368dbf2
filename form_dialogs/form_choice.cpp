#include "form_dialogs/form_choice.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dialog_kit/line_editor.h"
#include "dialog_kit/screen_frame.h"
#include "frame/text.h"

namespace form_dialogs {
namespace {

using dialog_kit::Ink;
using storage::DirectoryEntry;
using storage::kMaxListedForms;

constexpr int kItemsPerRow = 4;

std::string listLabel(int listNumber) {
  const std::string digits = std::to_string(listNumber);
  return std::string(3 - std::min<std::size_t>(digits.size(), 3), ' ') + digits + ":";
}

int showForms(frame::Machine& machine, const std::vector<DirectoryEntry>& entries) {
  const int count = static_cast<int>(entries.size());
  auto& screen = machine.screen;
  dialog_kit::selectNormal(machine);
  screen.clear();
  screen.setCursorVisible(false);
  // Items of 20 characters one after the other: four fill a row.
  screen.moveTo(1, 1);
  for (int listNumber = 1; listNumber <= std::min(count, kMaxListedForms); ++listNumber) {
    dialog_kit::selectInk(machine, Ink::frame);
    screen.write(listLabel(listNumber));
    dialog_kit::selectNormal(machine);
    screen.write(entries[static_cast<std::size_t>(listNumber - 1)].name);
  }
  static_assert(kMaxListedForms / kItemsPerRow == 24);
  return count;
}

// An empty list would leave the user before a prompt with nothing to
// choose; a new user learns where the sample forms come from. Only a form
// directory that is missing or too short for an entry says so: one with
// room for entries listed none because it could not be read, which the
// user was told already.
bool holdsNoEntry(platform::FileSystem& dos, const std::string& directory) {
  std::uint64_t bytes = 0;
  return !dos.exists(directory) || (dos.length(directory, bytes).ok() && bytes < 2 * storage::kUnitBytes - 1);
}

}  // namespace

int listForms(frame::Machine& machine, char drive) {
  return showForms(machine, storage::readListedEntries(machine, drive));
}

FormPrompt chooseForm(frame::Machine& machine, char drive, frame::DialogState& dialog, std::string_view prompt,
                      int inputColumn) {
  const std::vector<DirectoryEntry> entries = storage::readListedEntries(machine, drive);
  FormPrompt answer;
  if (entries.empty()) {
    if (holdsNoEntry(machine.dos, storage::directoryFileName(drive)))
      dialog_kit::warnAndWait(
          machine,
          "Keine Formulare auf " + std::string(1, drive) + ": - Beispiele mit »start« installieren !  Taste drücken !",
          1);
    return answer;
  }
  const int count = std::min(showForms(machine, entries), kMaxListedForms);
  dialog_kit::showMessage(machine, 1, {{Ink::inverse, "ESC=Abbruch"}, {Ink::form, " "}, {Ink::inverse, prompt}});
  machine.screen.moveTo(25, inputColumn);
  (void)dialog_kit::editLine(machine, dialog.editor, answer.typed);  // ESC leaves a blank: no number
  const long number = frame::leadingNumber(answer.typed);
  if (number < 1 || number > count) return answer;
  const int listNumber = static_cast<int>(number);
  answer.chosen = storage::FormChoice{listNumber, entries[static_cast<std::size_t>(listNumber - 1)].formNumber};
  return answer;
}

}  // namespace form_dialogs
