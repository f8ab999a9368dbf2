#pragma once
// Files the user names on a command line, outside the drives: read in
// pieces, as often as needed, or written in pieces into a temporary file
// beside the target that only a commit renames over it, so a stop leaves
// the old file or the new one.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A file to read from its start, once or more. Read more than once, the
// source (a plain file too) is read only by the first pass, which copies it
// on the way into a temporary file under TMPDIR (gone from the directory at
// once, so nothing is left behind); later passes read that copy. A slow
// source is so waited for only in the first pass, and later passes see what
// the first one saw, whatever happens to the source meanwhile.
class OutsideInput {
 public:
  enum class Passes { one, several };

  OutsideInput() = default;
  ~OutsideInput();
  OutsideInput(const OutsideInput&) = delete;
  OutsideInput& operator=(const OutsideInput&) = delete;

  // "" on success, else the reason (the system's message). An empty path
  // is standard input.
  std::string open(const std::string& path, Passes passes = Passes::one);
  // Up to into.size() bytes; 0 at the end or after a failure (failure()).
  std::size_t read(std::span<char> into);
  const std::string& failure() const { return failure_; }
  // From the start again (opened for several passes): what the first pass
  // left of the source is copied first, up to copyLimit bytes in all, and
  // the source is closed. "" on success, else the reason.
  std::string rewind(std::uint64_t copyLimit);

 private:
  int fd_ = -1;
  int copy_ = -1;  // the temporary copy of the source, -1 for one pass
  bool ownsFd_ = false;
  std::uint64_t copied_ = 0;
  std::string failure_;
};

// A file written in pieces. Every call gives "" on success, else the reason.
class OutsideOutput {
 public:
  OutsideOutput() = default;
  ~OutsideOutput();  // an output never committed is removed
  OutsideOutput(const OutsideOutput&) = delete;
  OutsideOutput& operator=(const OutsideOutput&) = delete;

  std::string open(const std::string& path);
  std::string write(std::string_view bytes);
  // On the disk and renamed over the target.
  std::string commit();

 private:
  std::string path_;
  std::string temporary_;
  int fd_ = -1;
};

// A whole file written where none is: kExistsAlready when there is one
// (nothing is replaced), else "" or the reason. No temporary file stays.
inline constexpr std::string_view kExistsAlready = "gibt es schon";
std::string writeNewOutsideFile(const std::string& path, std::string_view content);

// New files for one directory, made durable in batches: each is written
// unnamed (O_TMPFILE) and named only after one flush of its file system for
// the whole batch, so a stop leaves complete files or none, and a thousand
// files cost a few flushes instead of a thousand. Where the file system has
// no unnamed files, each is written at once as writeNewOutsideFile does.
class NewOutsideFiles {
 public:
  explicit NewOutsideFiles(std::filesystem::path directory) : directory_(std::move(directory)) {}
  ~NewOutsideFiles();  // a file never named is gone
  NewOutsideFiles(const NewOutsideFiles&) = delete;
  NewOutsideFiles& operator=(const NewOutsideFiles&) = delete;

  // A file of that name in the directory, named at the next commit; "" or
  // the reason (kExistsAlready when the name is taken now).
  std::string add(const std::string& name, std::string_view content);
  std::size_t waiting() const { return waiting_.size(); }
  // Flushes and names every file added since the last commit. Gives the
  // names that failed, each with its reason (kExistsAlready when the name
  // was taken meanwhile).
  std::vector<std::pair<std::string, std::string>> commit();

 private:
  struct Waiting {
    std::string name;
    int fd;
  };
  std::filesystem::path directory_;
  std::vector<Waiting> waiting_;
  bool unnamedFiles_ = true;  // until the file system refuses one
};

// Whether writing path would reach one of files: the same file on the disk
// (device and inode, through any link), or a name in the same directory
// that differs at most in letter case (the program would take it for that
// file).
bool reachesOneOf(const std::string& path, std::span<const std::filesystem::path> files);

}  // namespace platform
