/*
 * Converts local clock time into a Date; tm_mon counts from 0, tm_year from 1900.
 */
#include "platform/system_date.h"

#include <ctime>

namespace platform {

Date systemDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Date{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

}  // namespace platform
