/*
 * Sits in front of another file system and makes chosen calls fail or the whole machine seem to
 * stop. Most calls go through unlessFault, where takeFault counts them and may answer with an
 * injected failure, then beginChange spends one change if files would be altered, and only then is
 * the call forwarded. Fault table and counters are shared between calls, so the order of calls
 * decides which one fails.
 */
#include "platform/faulty_file_system.h"

#include <algorithm>
#include <initializer_list>

namespace platform {

// Each operation holds one fault: injecting a second for the same op replaces the first with its
// remaining counts.
void FaultyFileSystem::injectFault(FileOperation op, DosError error, int times, int after) {
  faults_[op] = Fault{error, times, after};
}

// With after 2 and times 1, two calls pass while after drops to 0, the third fails, and the fourth
// finds no entry and passes. Checking for a stop first keeps later calls out of the counts.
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
  // stopAt_ is a running total, -1 for no limit. After 3 changes, stopAfterChanges(2) sets it to
  // 5: two more pass, then 5 >= 5 throws.
  if (stopAt_ >= 0 && changes_ >= stopAt_) {
    stopped_ = true;
    throw MachineStopped();
  }
  ++changes_;
}

// Keeps the call counts, the change total and the free space limit.
void FaultyFileSystem::restart() {
  stopped_ = false;
  stopAt_ = -1;
  faults_.clear();
}

template <class Call>
FileResult FaultyFileSystem::unlessFault(std::initializer_list<FileOperation> operations, Effect effect, Call call) {
  DosError injected{};
  for (const FileOperation op : operations)
    if (takeFault(op, injected)) return {injected, 0};
  // Comes after the faults, so an injected failure spends no change; one that fails in the file
  // system behind does.
  if (effect == Effect::changes) beginChange();
  return call();
}

FileResult FaultyFileSystem::readAt(std::string_view dosName, std::uint64_t offset, std::span<std::uint8_t> data) {
  return unlessFault({FileOperation::open, FileOperation::read}, Effect::reads,
                     [&] { return ForwardingFileSystem::readAt(dosName, offset, data); });
}

FileResult FaultyFileSystem::writeAt(std::string_view dosName, std::uint64_t offset,
                                     std::span<const std::uint8_t> data) {
  return unlessFault({FileOperation::open, FileOperation::write}, Effect::changes,
                     [&] { return ForwardingFileSystem::writeAt(dosName, offset, data); });
}

FileResult FaultyFileSystem::length(std::string_view dosName, std::uint64_t& bytes) {
  return unlessFault({FileOperation::open}, Effect::reads, [&] { return ForwardingFileSystem::length(dosName, bytes); });
}

// Bypasses counts and injected faults, yet throws once the machine has stopped.
bool FaultyFileSystem::exists(std::string_view dosName) const {
  checkRunning();
  return ForwardingFileSystem::exists(dosName);
}

FileResult FaultyFileSystem::remove(std::string_view dosName) {
  return unlessFault({FileOperation::remove}, Effect::changes, [&] { return ForwardingFileSystem::remove(dosName); });
}

FileResult FaultyFileSystem::rename(std::string_view from, std::string_view to) {
  return unlessFault({FileOperation::rename}, Effect::changes, [&] { return ForwardingFileSystem::rename(from, to); });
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
  const FileResult result =
      unlessFault({FileOperation::freeSpace}, Effect::reads, [&] { return ForwardingFileSystem::freeSpace(drive, bytes); });
  if (result.ok()) bytes = std::min(bytes, freeSpaceLimit_);
  return result;
}

FileResult FaultyFileSystem::list(char drive, std::string_view pattern, std::vector<std::string>& names) {
  return unlessFault({FileOperation::list}, Effect::reads,
                     [&] { return ForwardingFileSystem::list(drive, pattern, names); });
}

FileResult FaultyFileSystem::makeDirectory(std::string_view dosName) {
  return unlessFault({FileOperation::makeDirectory}, Effect::changes,
                     [&] { return ForwardingFileSystem::makeDirectory(dosName); });
}

FileResult FaultyFileSystem::removeDirectory(std::string_view dosName) {
  return unlessFault({FileOperation::removeDirectory}, Effect::changes,
                     [&] { return ForwardingFileSystem::removeDirectory(dosName); });
}

FileResult FaultyFileSystem::copyFile(const std::filesystem::path& source, std::string_view to) {
  return unlessFault({FileOperation::copy}, Effect::changes, [&] { return ForwardingFileSystem::copyFile(source, to); });
}

// Shares its fault and call count with remove, and spends one change however many files match.
FileResult FaultyFileSystem::removeMatching(std::string_view dosPattern) {
  return unlessFault({FileOperation::remove}, Effect::changes,
                     [&] { return ForwardingFileSystem::removeMatching(dosPattern); });
}

}  // namespace platform
