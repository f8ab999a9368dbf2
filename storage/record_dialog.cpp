// The record dialog of the fill-in (F4): rows 23 to 25 below the page view.
#include <string>

#include "frame/line_editor.h"
#include "frame/screen_frame.h"
#include "frame/text.h"
#include "storage/form_files.h"
#include "storage/records.h"

namespace storage {
namespace {

using frame::ProgramState;

// False when the user left the name with ESC.
bool askForName(ProgramState& state, std::string& name) {
  frame::clearRows(state, 23, 25);
  state.screen.setColours(state.colours.headerText, state.colours.background);
  frame::writeText(state, 23, 1, "Bitte Namen des Eintrages (Datensatz) eingeben : ");
  state.screen.setColours(state.colours.frameColour, state.colours.background);
  frame::writeText(state, 24, 1, "(max. 16 Zeichen auch Umlaute möglich, keine Laufwerks- oder Pfadangaben machen)");
  state.screen.moveTo(23, 63);
  frame::LineEditor(state, name);
  return state.editor.editEndKey != static_cast<char>(platform::keycode::escape);
}

void showChoices(frame::Machine& machine) {
  const auto& c = machine.colours;
  const struct {
    const char* text;
    int colour;
  } parts[] = {
      {"ESC:", c.headerText},   {"Abbruch     ", c.frameColour},
      {"ENTER:", c.headerText}, {"Datensatz laden     ", c.frameColour},
      {"s:", c.headerText},     {"weitersuchen     ", c.frameColour},
      {"l:", c.headerText},     {"Datensatz löschen", c.frameColour},
  };
  machine.screen.moveTo(24, 1);
  for (const auto& part : parts) {
    machine.screen.setColours(part.colour, c.background);
    machine.screen.write(frame::cp(part.text));
  }
  frame::selectNormal(machine);
  frame::writeText(machine, 25, 1, "Bitte ESC, ENTER, s oder l drücken !");
}

void waitText(frame::Machine& machine, const char* utf8Text) {
  frame::clearRows(machine, 25, 25);
  frame::writeText(machine, 25, 1, utf8Text);
}

// The end of every way but ESC and loading.
void awaitKeyToEnd(frame::Machine& machine) {
  frame::clearRows(machine, 24, 25);
  frame::writeText(machine, 25, 1, "Bitte drücken Sie eine Taste !");
  machine.console.waitKey();
}

// What the user does with a found entry; true when it was loaded.
bool actOnFound(ProgramState& state, const std::string& name) {
  showChoices(state);
  for (;;) {
    const auto key = state.console.waitKey();
    if (key.extended) continue;
    if (key.code == platform::keycode::escape) return false;
    if (key.code == platform::keycode::enter) {
      waitText(state, "Eintrag (Datensatz wird geladen) !        Bitte warten !");
      // What the user typed on this page is in Feld.tmp too, so a field the
      // record does not fill keeps what the screen showed.
      if (!saveEntryPage(state)) {
        frame::warnDataNotSaved(state);
        return false;
      }
      // A load that stopped half way has still changed pages: the caller
      // shows them from page 1 either way.
      (void)loadRecord(state, *state.records.found);
      state.currentPage = 1;
      loadEntryPage(state);
      return true;
    }
    switch (frame::lowerCase(static_cast<char>(key.code))) {
      case 's':
        if (findRecord(state, name, /*continueSearch=*/true)) continue;
        awaitKeyToEnd(state);
        return false;
      case 'l':
        waitText(state, "Eintrag (Datensatz wird gelöscht) !        Bitte warten !");
        deleteRecord(state, *state.records.found);  // it tells on row 23 whether it worked
        awaitKeyToEnd(state);
        return false;
      default: break;  // other keys are not choices
    }
  }
}

}  // namespace

bool recordDialog(ProgramState& state) {
  std::string name(kRecordNameWidth, ' ');
  if (!askForName(state, name)) {
    frame::clearRows(state, 23, 25);
    return false;
  }

  const bool found = findRecord(state, name, /*continueSearch=*/false).has_value();
  frame::clearRows(state, 24, 25);
  bool loaded = false;
  if (found)
    loaded = actOnFound(state, name);
  else
    awaitKeyToEnd(state);

  frame::clearRows(state, 23, 25);
  return loaded;
}

}  // namespace storage
