#pragma once
// Today's date by the system's clock, in local time.
#include "platform/console.h"

namespace platform {

Date systemDate();

}  // namespace platform
