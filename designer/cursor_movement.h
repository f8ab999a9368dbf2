#pragma once
// The designer's cursor through a form: single steps, the page keys, and
// the change into the next or previous page, which stores the page being
// left and loads the one being entered. A step past the edge of a page
// changes the page at once; the page keys need a second push, counted in
// state.designer.topBumps and bottomBumps.
#include "frame/state.h"
#include "platform/keys.h"

namespace designer {

// The counter resets a key makes before its movement: Left and Right clear
// both, Up and the upward page keys the bottom counter, Down and the
// downward page keys the top counter; every other key neither.
void resetPageEdgeCounters(frame::CurrentForm& form, platform::Key key);

void stepRight(frame::ProgramState& state);
void stepLeft(frame::ProgramState& state);
void stepUp(frame::ProgramState& state);
void stepDown(frame::ProgramState& state);

// PgUp and PgDn move by 17 rows; Ctrl+PgUp and Ctrl+PgDn to the first and
// the last row of the page.
void pageUp(frame::ProgramState& state);
void pageDown(frame::ProgramState& state);
void ctrlPageUp(frame::ProgramState& state);
void ctrlPageDown(frame::ProgramState& state);

// On the last (first) page these show the end-of-form (beginning-of-form)
// message for a second and stay on the page.
void goToNextPage(frame::ProgramState& state);
void goToPreviousPage(frame::ProgramState& state);

// Stores the page being designed. When that fails the user is told on row
// 25 and the page stays as it is in memory and on screen; false then.
bool savePageOrWarn(frame::ProgramState& state);

}  // namespace designer
