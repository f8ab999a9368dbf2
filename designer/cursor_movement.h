#pragma once
// The designer's cursor through a form: single steps, the page keys, and
// the change into the next or previous page, which stores the page being
// left and loads the one being entered. A step past the edge of a page
// changes the page at once; the page keys need a second push, counted in
// the form's designer.topBumps and bottomBumps. Each takes the machine (to
// draw, and to store and load pages) and the form being designed.
#include "frame/state_parts.h"
#include "platform/keys.h"

namespace designer {

// The counter resets a key makes before its movement: Left and Right clear
// both, Up and the upward page keys the bottom counter, Down and the
// downward page keys the top counter; every other key neither.
void resetPageEdgeCounters(frame::CurrentForm& form, platform::Key key);

void stepRight(frame::Machine& machine, frame::CurrentForm& form);
void stepLeft(frame::Machine& machine, frame::CurrentForm& form);
void stepUp(frame::Machine& machine, frame::CurrentForm& form);
void stepDown(frame::Machine& machine, frame::CurrentForm& form);

// PgUp and PgDn move by 17 rows; Ctrl+PgUp and Ctrl+PgDn to the first and
// the last row of the page.
void pageUp(frame::Machine& machine, frame::CurrentForm& form);
void pageDown(frame::Machine& machine, frame::CurrentForm& form);
void ctrlPageUp(frame::Machine& machine, frame::CurrentForm& form);
void ctrlPageDown(frame::Machine& machine, frame::CurrentForm& form);

// On the last (first) page these show the end-of-form (beginning-of-form)
// message for a second and stay on the page.
void goToNextPage(frame::Machine& machine, frame::CurrentForm& form);
void goToPreviousPage(frame::Machine& machine, frame::CurrentForm& form);

// Stores the page being designed. When that fails the user is told on row
// 25 and the page stays as it is in memory and on screen; false then.
bool savePageOrWarn(frame::Machine& machine, frame::CurrentForm& form);

}  // namespace designer
