/*
 * Runs file and printer calls in loops that repeat a failed call for as long as the error policy
 * answers retry. File calls share withPolicy; in an access made to stop at conditions, the first
 * device condition is latched in stoppedBy_ and fails the later calls that go through it. The file
 * replacements build on these calls and end in renames. Printer calls share underPolicy, where
 * givenUp_ drops the rest of a run until a job begins or ends.
 */
#include "frame/file_access.h"

#include <string>

namespace frame {

using platform::DosError;
using platform::FileResult;

// A stopping access does not put a device condition to the policy, so no message appears while the
// lock is held. Other failures still go there, are passed over and come back as false.
bool FileAccess::retryAfter(DosError error) {
  if (stops_ && ErrorPolicy::isDeviceCondition(error)) {
    if (stoppedBy_ == DosError::none) stoppedBy_ = error;  // the first one is what the user must mend
    return false;
  }
  return policy_.shouldRetry(error);
}

template <class Operation>
FileResult FileAccess::withPolicy(Operation operation) {
  // An operation ended by a condition under its lock goes no further: what
  // it would still write could rest on what it failed to read.
  if (stoppedBy_ != DosError::none) return {stoppedBy_, 0};
  policy_.beforeOperation();
  for (;;) {
    FileResult result = operation();
    if (result.ok() || !retryAfter(result.error)) return result;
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

FileResult FileAccess::flush(std::string_view name) {
  return withPolicy([&] { return dos_.flush(name); });
}

FileResult FileAccess::flushDirectory(std::string_view name) {
  return withPolicy([&] { return dos_.flushDirectory(name); });
}

FileResult FileAccess::flushWithName(std::string_view name) {
  const FileResult flushed = flush(name);
  return flushed.ok() ? flushDirectory(name) : flushed;
}

FileResult FileAccess::writeDurably(std::string_view name, std::uint64_t offset, std::string_view data) {
  // Asked before the write, because afterwards the file exists either way and a new name would go
  // unflushed.
  const bool made = !exists(name);
  const FileResult written = writeAt(name, offset, data);
  if (!written.ok()) return written;
  const FileResult flushed = made ? flushWithName(name) : flush(name);
  return flushed.ok() ? written : flushed;
}

FileResult FileAccess::freeSpace(char drive, std::uint64_t& bytes) {
  return withPolicy([&] { return dos_.freeSpace(drive, bytes); });
}

FileResult FileAccess::list(char drive, std::string_view pattern, std::vector<std::string>& names) {
  return withPolicy([&] { return dos_.list(drive, pattern, names); });
}

FileResult FileAccess::makeDirectory(std::string_view name) {
  return withPolicy([&] { return dos_.makeDirectory(name); });
}

FileResult FileAccess::removeDirectory(std::string_view name) {
  return withPolicy([&] { return dos_.removeDirectory(name); });
}

FileResult FileAccess::copyFile(const std::filesystem::path& source, std::string_view to) {
  return withPolicy([&] { return dos_.copyFile(source, to); });
}

FileResult FileAccess::removeMatching(std::string_view pattern) {
  return withPolicy([&] { return dos_.removeMatching(pattern); });
}

namespace {

// A dot starts an extension only behind the last separator: "A:form1.DAT" becomes "A:form1.$$$",
// while "B.X\NAME" becomes "B.X\NAME.$$$".
std::string temporaryNameFor(std::string_view name) {
  const auto nameStart = name.find_last_of(":/\\");
  const auto dot = name.rfind('.');
  const bool hasExtension = dot != std::string_view::npos && (nameStart == std::string_view::npos || dot > nameStart);
  return std::string(hasExtension ? name.substr(0, dot) : name) + ".$$$";
}

}  // namespace

bool FileAccess::replaceFile(std::string_view name, std::string_view content) {
  const std::string temporary = temporaryNameFor(name);
  if (exists(temporary) && !remove(temporary).ok()) return false;  // a stale one would leave its tail
  // The cleanup after a failure goes straight to dos_: in a stopped access remove() would return
  // the latched condition without touching the file.
  const bool replaced = writeAt(temporary, 0, content).ok() && rename(temporary, name).ok();
  // A temporary file left over is unlisted and the next call removes it.
  if (!replaced && exists(temporary)) (void)dos_.remove(temporary);
  return replaced;
}

// Names replaced together must differ before their last character: "X.DAT" and "X.DAB" would share
// the side file "X.DA$".
std::string FileAccess::sideFileName(std::string_view name) {
  return std::string(name.substr(0, name.size() - 1)) + "$";
}

bool FileAccess::replaceFiles(std::span<const Replacement> files) {
  std::vector<std::string> names;
  for (const auto& file : files) names.push_back(file.name);
  return replaceFilesWrittenBy(names, [&](std::size_t i, const std::string& side) {
    return writeAt(side, 0, files[i].content).ok();
  });
}

bool FileAccess::replaceFilesWrittenBy(std::span<const std::string> names,
                                       const std::function<bool(std::size_t, const std::string&)>& write) {
  std::vector<std::string> sides;
  const auto removeSides = [&] {
    // The later side files first; one that will not go keeps those before it.
    for (auto side = sides.rbegin(); side != sides.rend(); ++side)
      if (exists(*side) && !dos_.remove(*side).ok()) return;  // leftovers: the next call removes them too
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Listed before it is written, so that a side file left half written by a failing write is
    // removed as well.
    sides.push_back(sideFileName(names[i]));
    // A stale side file would leave its tail behind the new content.
    if ((exists(sides.back()) && !remove(sides.back()).ok()) || !write(i, sides.back())) {
      removeSides();
      return false;
    }
  }
  // Every side file on the disk before the first switch: the renames may
  // rely on those still to come.
  for (const auto& side : sides)
    if (!flush(side).ok()) {
      removeSides();
      return false;
    }
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!rename(sides[i], names[i]).ok()) {
      // At i = 0 no old file has been replaced yet, so the side files can go. With three names and
      // a failure at i = 1, names[0] is already new: sides[1] and sides[2] stay, as they hold the
      // content that belongs with it.
      if (i == 0) removeSides();
      return false;
    }
  return true;
}

void PrinterOutput::beginJob(const platform::PrintJobInfo& info) {
  givenUp_ = false;
  sink_.beginJob(info);
}

template <class Call>
bool PrinterOutput::underPolicy(Call call) {
  if (givenUp_) return false;
  policy_.beforeOperation();
  for (;;) {
    const platform::PrinterResult result = call();
    if (result.ok()) return true;
    // Tested before answer() is asked, which would treat a refusal as a skip and leave its reason
    // untold.
    if (ErrorPolicy::severityOf(result.error) == Severity::reportAndGiveUp) {
      policy_.tellRefusal(sink_.refusal());
      givenUp_ = true;
      sink_.abandonJob();
      return false;
    }
    switch (policy_.answer(result.error)) {
      case ErrorPolicy::Answer::retry: continue;
      // Only this call fails; givenUp_ stays false, so the next send of the run reaches the sink
      // again.
      case ErrorPolicy::Answer::skip: return false;
      case ErrorPolicy::Answer::giveUp:
        givenUp_ = true;
        sink_.abandonJob();
        return false;
    }
  }
}

bool PrinterOutput::send(std::span<const std::uint8_t> bytes) {
  // Lives outside the lambda so that it survives retries: if the sink takes 60 of 100 bytes and
  // then fails, the retry sends the remaining 40. Were it reset, the first 60 would be printed
  // twice.
  std::size_t done = 0;
  return underPolicy([&] {
    // All taken, but handing them to the device failed: that is what to retry.
    if (done == bytes.size() && !bytes.empty()) return sink_.flush();
    const auto result = sink_.send(bytes.subspan(done));
    done += result.count;
    return result;
  });
}

bool PrinterOutput::flush() {
  return underPolicy([&] { return sink_.flush(); });
}

bool PrinterOutput::endJob() {
  const bool ended = underPolicy([&] { return sink_.endJob(); });
  // Cleared only after the call: a run given up earlier has to fail in underPolicy without
  // reaching sink_.endJob(), its job being abandoned already, and the next run must start fresh.
  givenUp_ = false;
  return ended;
}

}  // namespace frame
