#include "frame/file_access.h"

namespace frame {

using platform::DosError;
using platform::FileResult;

template <class Operation>
FileResult FileAccess::withPolicy(Operation operation) {
  for (;;) {
    FileResult result = operation();
    if (result.ok() || !policy_.shouldRetry(result.error)) return result;
  }
}

FileResult FileAccess::readAt(std::string_view name, std::uint64_t offset, std::span<std::uint8_t> data) {
  return withPolicy([&] { return dos_.readAt(name, offset, data); });
}

FileResult FileAccess::writeAt(std::string_view name, std::uint64_t offset, std::span<const std::uint8_t> data) {
  return withPolicy([&] { return dos_.writeAt(name, offset, data); });
}

FileResult FileAccess::length(std::string_view name, std::uint64_t& bytes) {
  return withPolicy([&] { return dos_.length(name, bytes); });
}

FileResult FileAccess::remove(std::string_view name) {
  return withPolicy([&] { return dos_.remove(name); });
}

FileResult FileAccess::rename(std::string_view from, std::string_view to) {
  return withPolicy([&] { return dos_.rename(from, to); });
}

FileResult FileAccess::freeSpace(char drive, std::uint64_t& bytes) {
  return withPolicy([&] { return dos_.freeSpace(drive, bytes); });
}

FileResult FileAccess::list(char drive, std::string_view pattern, std::vector<std::string>& names) {
  return withPolicy([&] { return dos_.list(drive, pattern, names); });
}

bool PrinterOutput::send(std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto result = port_.send(bytes.subspan(done));
    done += result.count;
    if (!result.ok() && !policy_.shouldRetry(result.error)) return false;
  }
  return true;
}

bool PrinterOutput::endJob() {
  for (;;) {
    const auto result = port_.endJob();
    if (result.ok()) return true;
    if (!policy_.shouldRetry(result.error)) return false;
  }
}

}  // namespace frame
