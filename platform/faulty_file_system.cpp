#include "platform/faulty_file_system.h"

#include <algorithm>

namespace platform {

void FaultyFileSystem::injectFault(FileOperation op, DosError error, int times, int after) {
  faults_[op] = Fault{error, times, after};
}

bool FaultyFileSystem::takeFault(FileOperation op, DosError& error) {
  checkRunning();
  ++calls_[static_cast<int>(op)];
  auto it = faults_.find(op);
  if (it == faults_.end() || it->second.times <= 0) return false;
  if (it->second.after > 0) {
    --it->second.after;
    return false;
  }
  error = it->second.error;
  if (--it->second.times == 0) faults_.erase(it);
  return true;
}

void FaultyFileSystem::checkRunning() const {
  if (stopped_) throw MachineStopped();
}

void FaultyFileSystem::beginChange() {
  checkRunning();
  if (stopAt_ >= 0 && changes_ >= stopAt_) {
    stopped_ = true;
    throw MachineStopped();
  }
  ++changes_;
}

void FaultyFileSystem::restart() {
  stopped_ = false;
  stopAt_ = -1;
  faults_.clear();
}

FileResult FaultyFileSystem::readAt(std::string_view dosName, std::uint64_t offset, std::span<std::uint8_t> data) {
  DosError injected{};
  if (takeFault(FileOperation::open, injected) || takeFault(FileOperation::read, injected)) return {injected, 0};
  return ForwardingFileSystem::readAt(dosName, offset, data);
}

FileResult FaultyFileSystem::writeAt(std::string_view dosName, std::uint64_t offset,
                                     std::span<const std::uint8_t> data) {
  DosError injected{};
  if (takeFault(FileOperation::open, injected) || takeFault(FileOperation::write, injected)) return {injected, 0};
  beginChange();
  return ForwardingFileSystem::writeAt(dosName, offset, data);
}

FileResult FaultyFileSystem::length(std::string_view dosName, std::uint64_t& bytes) {
  DosError injected{};
  if (takeFault(FileOperation::open, injected)) return {injected, 0};
  return ForwardingFileSystem::length(dosName, bytes);
}

bool FaultyFileSystem::exists(std::string_view dosName) const {
  checkRunning();
  return ForwardingFileSystem::exists(dosName);
}

FileResult FaultyFileSystem::remove(std::string_view dosName) {
  DosError injected{};
  if (takeFault(FileOperation::remove, injected)) return {injected, 0};
  beginChange();
  return ForwardingFileSystem::remove(dosName);
}

FileResult FaultyFileSystem::rename(std::string_view from, std::string_view to) {
  DosError injected{};
  if (takeFault(FileOperation::rename, injected)) return {injected, 0};
  beginChange();
  return ForwardingFileSystem::rename(from, to);
}

// Changes nothing a reader sees, so it is no changing call.
FileResult FaultyFileSystem::flush(std::string_view dosName) {
  checkRunning();
  return ForwardingFileSystem::flush(dosName);
}

FileResult FaultyFileSystem::flushDirectory(std::string_view dosName) {
  checkRunning();
  return ForwardingFileSystem::flushDirectory(dosName);
}

FileResult FaultyFileSystem::freeSpace(char drive, std::uint64_t& bytes) {
  DosError injected{};
  if (takeFault(FileOperation::freeSpace, injected)) return {injected, 0};
  const FileResult result = ForwardingFileSystem::freeSpace(drive, bytes);
  if (result.ok()) bytes = std::min(bytes, freeSpaceLimit_);
  return result;
}

FileResult FaultyFileSystem::list(char drive, std::string_view pattern, std::vector<std::string>& names) {
  DosError injected{};
  if (takeFault(FileOperation::list, injected)) return {injected, 0};
  return ForwardingFileSystem::list(drive, pattern, names);
}

FileResult FaultyFileSystem::makeDirectory(std::string_view dosName) {
  DosError injected{};
  if (takeFault(FileOperation::makeDirectory, injected)) return {injected, 0};
  beginChange();
  return ForwardingFileSystem::makeDirectory(dosName);
}

FileResult FaultyFileSystem::removeDirectory(std::string_view dosName) {
  DosError injected{};
  if (takeFault(FileOperation::removeDirectory, injected)) return {injected, 0};
  beginChange();
  return ForwardingFileSystem::removeDirectory(dosName);
}

FileResult FaultyFileSystem::copyFile(const std::filesystem::path& source, std::string_view to) {
  DosError injected{};
  if (takeFault(FileOperation::copy, injected)) return {injected, 0};
  beginChange();
  return ForwardingFileSystem::copyFile(source, to);
}

FileResult FaultyFileSystem::removeMatching(std::string_view dosPattern) {
  DosError injected{};
  if (takeFault(FileOperation::remove, injected)) return {injected, 0};
  beginChange();
  return ForwardingFileSystem::removeMatching(dosPattern);
}

}  // namespace platform
