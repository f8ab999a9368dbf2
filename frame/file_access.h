#pragma once
// File and printer operations as the program uses them: every failure goes
// to the ErrorPolicy, device conditions are retried until they pass or the
// user gives up with ESC, and the result of a skipped or given-up operation
// tells the caller that nothing happened. A file result that still carries a
// device code (not other) is one the user gave up.
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/error_policy.h"
#include "platform/file_system.h"
#include "platform/printer_sink.h"

namespace frame {

class FileAccess {
 public:
  FileAccess(platform::FileSystem& dos, ErrorPolicy& policy) : dos_(dos), policy_(policy) {}

  platform::FileResult readAt(std::string_view name, std::uint64_t offset, std::span<std::uint8_t> data);
  platform::FileResult readAt(std::string_view name, std::uint64_t offset, std::span<char> data) {
    return readAt(name, offset, std::as_writable_bytes(data));
  }
  platform::FileResult writeAt(std::string_view name, std::uint64_t offset, std::span<const std::uint8_t> data);
  platform::FileResult writeAt(std::string_view name, std::uint64_t offset, std::string_view data) {
    return writeAt(name, offset, std::as_bytes(std::span(data.data(), data.size())));
  }
  platform::FileResult length(std::string_view name, std::uint64_t& bytes);
  platform::FileResult remove(std::string_view name);
  platform::FileResult rename(std::string_view from, std::string_view to);
  platform::FileResult flush(std::string_view name);
  platform::FileResult flushDirectory(std::string_view name);
  // A file just written and its name on the disk: what a step that lists
  // or relies on a new file needs first.
  platform::FileResult flushWithName(std::string_view name);
  // Writes in place and flushes, with the name when the write made the
  // file: for a write that commits, or that a later commit relies on.
  platform::FileResult writeDurably(std::string_view name, std::uint64_t offset, std::string_view data);
  platform::FileResult freeSpace(char drive, std::uint64_t& bytes);
  platform::FileResult list(char drive, std::string_view pattern, std::vector<std::string>& names);
  [[nodiscard]] bool exists(std::string_view name) const { return dos_.exists(name); }
  platform::FileResult makeDirectory(std::string_view name);
  platform::FileResult removeDirectory(std::string_view name);
  platform::FileResult copyFile(const std::filesystem::path& source, std::string_view to);
  platform::FileResult removeMatching(std::string_view pattern);
  // Replaces the whole content of a file: the bytes go into a temporary file
  // beside it ("NAME.$$$"), which is then renamed over it, so a stop at any
  // moment leaves either the old or the new file. False when a step was
  // skipped; the old file is then untouched.
  [[nodiscard]] bool replaceFile(std::string_view name, std::string_view content);
  // Replaces several whole files together: every new content is written
  // to its side file first (sideFileName), and only when all are on the
  // disk are they renamed over the old files, in the order given. False
  // when a step was skipped. Before the first rename every old file is
  // untouched and the side files are removed, the later ones first, so a
  // side file never outlives one written before it. After the first rename
  // the side files not yet renamed stay, for the owner of the files to
  // finish the switch.
  struct Replacement {
    std::string name;
    std::string_view content;
  };
  [[nodiscard]] bool replaceFiles(std::span<const Replacement> files);
  // As replaceFiles, with the side files written by the caller, for
  // contents too large to hold: write(i, side) writes the whole new
  // content of names[i] into the empty file side, false when it failed.
  [[nodiscard]] bool replaceFilesWrittenBy(std::span<const std::string> names,
                                           const std::function<bool(std::size_t, const std::string&)>& write);
  // The side file of replaceFiles: the name with its last character "$"
  // ("A:rechn1.DA$"), a name no other writer uses.
  static std::string sideFileName(std::string_view name);

  // What a failed call that is not a file call (a lock) does: true when it
  // is to be tried again, as for the file calls here.
  [[nodiscard]] bool retryAfter(platform::DosError error);

 protected:
  // The file access of one operation under a drive lock (Transaction): a
  // device condition is not shown but ends the operation as a stop would,
  // and every later call of it fails with that condition and reaches no
  // file.
  struct StopAtCondition {};
  FileAccess(const FileAccess& files, StopAtCondition) : dos_(files.dos_), policy_(files.policy_), stops_(true) {}
  // The condition that ended the operation; none while it goes on.
  platform::DosError stoppedBy() const { return stoppedBy_; }

 private:
  platform::FileResult readAt(std::string_view name, std::uint64_t offset, std::span<std::byte> data) {
    return readAt(name, offset, std::span(reinterpret_cast<std::uint8_t*>(data.data()), data.size()));
  }
  platform::FileResult writeAt(std::string_view name, std::uint64_t offset, std::span<const std::byte> data) {
    return writeAt(name, offset, std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
  }
  template <class Operation>
  platform::FileResult withPolicy(Operation operation);

  platform::FileSystem& dos_;
  ErrorPolicy& policy_;
  bool stops_ = false;
  platform::DosError stoppedBy_ = platform::DosError::none;
};

class PrinterOutput {
 public:
  PrinterOutput(platform::PrinterSink& sink, ErrorPolicy& policy) : sink_(sink), policy_(policy) {}
  // Tells the printer which form the coming run prints.
  void beginJob(const platform::PrintJobInfo& info);
  // Sends bytes; after "not ready" and the user's key only what was not yet
  // accepted is sent again. False when the policy skipped the rest, or when
  // the user gave the run up (ESC at the message): the rest of that run is
  // dropped, every later send of it returns false at once, until endJob.
  bool send(std::span<const std::uint8_t> bytes);
  bool send(std::string_view bytes) {
    return send(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }
  bool sendByte(std::uint8_t byte) { return send(std::span(&byte, 1)); }
  // Hands what was sent so far to the device (before a key wait, at the end
  // of a page). False as for send.
  bool flush();
  // Ends one print run (one job for a print command). False when the run
  // was given up, now or before; the next send starts a new run. This is the
  // result of the whole run: the byte-level sends of a given-up run drop
  // their bytes, so their callers need not check each one.
  [[nodiscard]] bool endJob();
  [[nodiscard]] bool runGivenUp() const { return givenUp_; }

 private:
  // One call to the sink under the policy: retried while the user asks,
  // the run dropped when the user gives up.
  template <class Call>
  [[nodiscard]] bool underPolicy(Call call);
  platform::PrinterSink& sink_;
  ErrorPolicy& policy_;
  bool givenUp_ = false;
};

}  // namespace frame
