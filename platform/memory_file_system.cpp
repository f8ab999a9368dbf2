/*
 * Keeps a tree of drives in memory as one ordered map from full path, such as /memory/C/NAME, to a
 * node holding bytes and flags; the state of each drive is kept in a second map. Calls with a DOS
 * name first resolve it to such a path, then check that the drive is ready and the parent
 * directory exists, then check protection, and only then touch the nodes. Failures are mostly
 * expressed as errno values passed through dosErrorFromErrno. A second group of methods takes full
 * paths and sets up or inspects the tree without these checks.
 */
#include "platform/memory_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/transfer.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// "directory/name", one piece at a time.
std::string childPath(const std::string& directory, const std::string& name) {
  std::string path = directory;
  path += '/';
  path += name;
  return path;
}

// Every node path starts with this prefix, and copyFile uses it to tell a source in memory from a
// file of the machine.
const std::string kRoot = "/memory";

// A blank drive letter stands for the home directory, and letter case does not matter: 'c' and 'C'
// both give /memory/C.
std::string driveKey(char drive) {
  return drive == ' ' ? kRoot + "/home"
                      : kRoot + "/" + std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(drive))));
}


// A copy source outside the memory is a file of the machine.
std::optional<std::string> readMachineFile(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::string> bytes;
  // Opening a directory for reading succeeds too, so the type is checked before anything is read.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    // Creates the string before reading, so that an empty file gives an empty string and not
    // nullopt, which would count as a failed copy.
    bytes.emplace();
    char buffer[65536];
    const auto readSome = [&] { return retryInterrupted([&] { return ::read(fd, buffer, sizeof buffer); }); };
    for (ssize_t got; (got = readSome()) > 0;) bytes->append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

}  // namespace

MemoryFileSystem::MemoryFileSystem() {
  nodes_[kRoot].directory = true;
  // These seven roots are the only ones with a drive entry. The at() lookups in other methods
  // throw for any other letter.
  for (const char drive : {' ', 'A', 'B', 'C', 'D', 'E', 'F'}) {
    nodes_[driveKey(drive)].directory = true;
    drives_[driveKey(drive)] = Drive{};
  }
}

fs::path MemoryFileSystem::home() const { return driveKey(' '); }
fs::path MemoryFileSystem::driveDirectory(char drive) const { return driveKey(drive); }

MemoryFileSystem::Node* MemoryFileSystem::find(const std::string& path) {
  auto it = nodes_.find(path);
  return it == nodes_.end() ? nullptr : &it->second;
}

const MemoryFileSystem::Node* MemoryFileSystem::find(const std::string& path) const {
  auto it = nodes_.find(path);
  return it == nodes_.end() ? nullptr : &it->second;
}

// Finds the stored spelling of a name in a directory. An exact match wins; otherwise the first
// name equal but for case is used, so FORM.CON finds a stored Form.con. When nothing matches, the
// path keeps the spelling asked for, which is the one a new file then gets.
std::string MemoryFileSystem::childIn(const std::string& directory, const std::string& name) const {
  std::string exact = directory + "/" + name;
  if (name.empty() || find(exact)) return exact;
  const std::string prefix = directory + "/";
  // The map is ordered, so all paths below the directory lie next to each other and the loop can
  // stop at the first one without the prefix.
  for (auto it = nodes_.lower_bound(prefix); it != nodes_.end() && it->first.starts_with(prefix); ++it) {
    const std::string rest = it->first.substr(prefix.size());
    // A remaining slash means the node lies in a subdirectory, not directly in this directory.
    if (rest.find('/') == std::string::npos && sameNameIgnoringCase(rest, name)) return it->first;
  }
  return exact;
}

std::string MemoryFileSystem::parentOf(const std::string& path) const { return path.substr(0, path.rfind('/')); }

std::string MemoryFileSystem::driveRootOf(const std::string& path) const {
  // The search starts behind "/memory/", at index 8: /memory/C/SUB/X is cut at the next slash to
  // /memory/C, and a drive root without a further slash is returned whole.
  const auto end = path.find('/', kRoot.size() + 1);
  return end == std::string::npos ? path : path.substr(0, end);
}

const MemoryFileSystem::Drive& MemoryFileSystem::driveOf(const std::string& path) const {
  // A path under no known drive gets the default drive state instead of a failure.
  static const Drive none;
  auto it = drives_.find(driveRootOf(path));
  return it == drives_.end() ? none : it->second;
}

std::uint64_t MemoryFileSystem::usedOn(const std::string& driveRoot) const {
  std::uint64_t used = 0;
  // The prefix covers subdirectories at every depth. Only file contents count as used space; names
  // and directories cost nothing.
  const std::string prefix = driveRoot + "/";
  for (auto it = nodes_.lower_bound(prefix); it != nodes_.end() && it->first.starts_with(prefix); ++it)
    used += it->second.bytes.size();
  return used;
}

fs::path MemoryFileSystem::resolve(std::string_view dosName) const {
  const DosPath parts = splitDosName(dosName);
  std::string directory = driveKey(parts.drive);
  // Each directory is matched against the stored names before the next is looked up below it. A
  // missing one does not fail here; unreachable finds it afterwards through the parent of the
  // result.
  for (const auto& part : parts.directories) directory = childIn(directory, part);
  return childIn(directory, parts.name);
}

// As on a disk: a drive that is not there is not ready; a missing directory
// on a ready drive just means nothing is there.
std::optional<DosError> MemoryFileSystem::unreachable(std::string_view dosName, const std::string& path) const {
  const DosPath parts = splitDosName(dosName);
  const std::string drive = driveKey(parts.drive);
  if (!drives_.at(drive).ready) return DosError::driveNotReady;
  // The path must be the resolved form of the same DOS name. A parent that is a file counts as
  // missing, just like one that does not exist.
  const Node* parent = find(parentOf(path));
  if (!parent || !parent->directory) return DosError::other;
  return std::nullopt;
}

// Checked before a name is added to or taken from a directory. Protection of the whole drive is
// reported ahead of the directory's own flag, and a missing directory gives no error here.
std::optional<DosError> MemoryFileSystem::directoryUnchangeable(const std::string& directory) const {
  if (driveOf(directory).writeProtected) return dosErrorFromErrno(EROFS);
  const Node* node = find(directory);
  if (node && !node->writable) return dosErrorFromErrno(EACCES, false);
  return std::nullopt;
}

FileResult MemoryFileSystem::openOrCreate(std::string_view dosName, const std::string& path) {
  if (auto error = unreachable(dosName, path)) return {*error, 0};
  // An existing node is left as it is, whatever its kind; only a new name needs a changeable
  // directory.
  if (find(path)) return {};
  if (auto error = directoryUnchangeable(parentOf(path))) return {*error, 0};
  nodes_[path] = Node{};
  return {};
}

FileResult MemoryFileSystem::openForWriting(std::string_view dosName, const std::string& path) {
  if (auto error = unreachable(dosName, path)) return {*error, 0};
  const Node* node = find(path);
  // A missing file is created empty here, before any data is stored, so it remains even if the
  // write that follows finds no space.
  if (!node) return openOrCreate(dosName, path);
  if (driveOf(path).writeProtected) return {dosErrorFromErrno(EROFS), 0};
  if (node->directory) return {dosErrorFromErrno(EISDIR), 0};
  if (!node->writable) {
    // The error for a read-only file also depends on whether its directory is writable, which the
    // second argument passes on.
    const Node* parent = find(parentOf(path));
    return {dosErrorFromErrno(EACCES, parent && parent->writable), 0};
  }
  return {};
}

FileResult MemoryFileSystem::readAt(std::string_view dosName, std::uint64_t offset, std::span<std::uint8_t> data) {
  const std::string path = resolve(dosName).string();
  if (auto error = unreachable(dosName, path)) return {*error, 0};
  if (!find(path)) return {DosError::other, 0};  // reads as empty, and stays missing
  const Node& node = *find(path);
  if (node.directory) return {dosErrorFromErrno(EISDIR), 0};
  if (node.damaged) return {dosErrorFromErrno(EIO), 0};
  FileResult result;
  // At or past the end nothing is copied and the count stays 0. Reading 4 bytes at offset 8 of a
  // 10-byte file delivers 2 bytes together with an error, so callers must look at the count as
  // well.
  if (offset < node.bytes.size()) {
    result.count = std::min<std::size_t>(data.size(), node.bytes.size() - offset);
    std::memcpy(data.data(), node.bytes.data() + offset, result.count);
  }
  if (result.count < data.size()) result.error = DosError::other;  // past the end of the file
  return result;
}

// The node must already exist, because the result of find is used unchecked; writeAt and copyFile
// both create it first.
FileResult MemoryFileSystem::store(const std::string& path, std::uint64_t offset, std::span<const std::uint8_t> data) {
  Node& node = *find(path);
  if (node.damaged) return {dosErrorFromErrno(EIO), 0};
  const std::uint64_t end = offset + data.size();
  const std::uint64_t used = usedOn(driveRootOf(path));
  const std::uint64_t capacity = driveOf(path).capacity;
  // The capacity can be set below what is already used. The comparison then gives 0, where the
  // unsigned subtraction would wrap to a huge number.
  const std::uint64_t free = capacity > used ? capacity - used : 0;
  // Only bytes beyond the present end need space: 20 bytes written at offset 90 of a 100-byte file
  // grow it by 10, and overwriting in place works even on a full drive.
  const std::uint64_t growth = end > node.bytes.size() ? end - node.bytes.size() : 0;
  // As a disk does, what fits is written before the disk is full.
  std::size_t count = data.size();
  if (growth > free) count = static_cast<std::size_t>(offset + free > node.bytes.size() ? offset + free - node.bytes.size() : 0);
  count = std::min(count, data.size());
  // A write that starts past the end fills the gap with zero bytes: at offset 10 of a 4-byte file,
  // bytes 4 to 9 become zero.
  if (offset > node.bytes.size() && count > 0) node.bytes.resize(static_cast<std::size_t>(offset), '\0');
  if (count > 0) {
    // Resizes only to grow, so a write into the middle keeps the bytes behind it.
    if (node.bytes.size() < offset + count) node.bytes.resize(static_cast<std::size_t>(offset + count));
    std::memcpy(node.bytes.data() + offset, data.data(), count);
  }
  if (count < data.size()) return {dosErrorFromErrno(ENOSPC), count};
  return {DosError::none, count};
}

FileResult MemoryFileSystem::writeAt(std::string_view dosName, std::uint64_t offset,
                                     std::span<const std::uint8_t> data) {
  const std::string path = resolve(dosName).string();
  if (auto opened = openForWriting(dosName, path); !opened.ok()) return opened;
  return store(path, offset, data);
}

FileResult MemoryFileSystem::length(std::string_view dosName, std::uint64_t& bytes) {
  const std::string path = resolve(dosName).string();
  if (auto error = unreachable(dosName, path)) return {*error, 0};
  const Node* node = find(path);
  // A missing file has length 0 and is no error, unlike in readAt and remove. If the drive or
  // directory cannot be reached, the caller's value stays unchanged.
  bytes = node ? node->bytes.size() : 0;
  return {};
}

bool MemoryFileSystem::exists(std::string_view dosName) const {
  const std::string path = resolve(dosName).string();
  const Node* node = find(path);
  // Directories do not count, and a file on a drive that is not ready is reported as absent.
  return node && !node->directory && driveOf(path).ready;
}

FileResult MemoryFileSystem::remove(std::string_view dosName) {
  const std::string path = resolve(dosName).string();
  if (auto error = unreachable(dosName, path)) return {*error, 0};
  const Node* node = find(path);
  if (!node) return {DosError::other, 0};
  if (auto error = directoryUnchangeable(parentOf(path))) return {*error, 0};
  // Directories are refused here; removeDirectory is the way to delete them.
  if (node->directory) return {dosErrorFromErrno(EISDIR), 0};
  nodes_.erase(path);
  return {};
}

FileResult MemoryFileSystem::flush(std::string_view dosName) {
  const std::string path = resolve(dosName).string();
  if (auto error = unreachable(dosName, path)) return {*error, 0};
  // There is nothing to write out, so the call only reports whether the file could be reached.
  return {exists(dosName) ? DosError::none : DosError::other, 0};
}

FileResult MemoryFileSystem::flushDirectory(std::string_view dosName) {
  const std::string path = resolve(dosName).string();
  // Checks the drive and the directory that holds the name; the name itself need not exist.
  if (auto error = unreachable(dosName, path)) return {*error, 0};
  return {};
}

FileResult MemoryFileSystem::rename(std::string_view from, std::string_view to) {
  const std::string source = resolve(from).string();
  if (auto error = unreachable(from, source)) return {*error, 0};
  const std::string target = resolve(to).string();
  const Node* node = find(source);
  const Node* targetParent = find(parentOf(target));
  if (!node || !targetParent || !targetParent->directory) return {DosError::other, 0};
  if (!driveOf(target).ready) return {DosError::driveNotReady, 0};
  // As between real volumes, a rename cannot cross drives. The home directory has its own root and
  // so counts as a separate drive.
  if (driveRootOf(source) != driveRootOf(target)) return {dosErrorFromErrno(EXDEV), 0};
  // The name leaves one directory and enters the other, so both must be changeable.
  for (const std::string& directory : {parentOf(source), parentOf(target)})
    if (auto error = directoryUnchangeable(directory)) return {*error, 0};
  if (source == target) return {};
  if (node->directory) return {dosErrorFromErrno(EISDIR), 0};
  // The node is copied before the erase because the pointer refers to the entry being removed. Its
  // flags move along with its bytes, and a file already at the target is replaced.
  Node moved = *node;
  nodes_.erase(source);
  nodes_[target] = std::move(moved);
  return {};
}

FileResult MemoryFileSystem::freeSpace(char drive, std::uint64_t& bytes) {
  const std::string root = driveKey(drive);
  if (!drives_.at(root).ready) return {DosError::driveNotReady, 0};
  const std::uint64_t used = usedOn(root);
  bytes = drives_.at(root).capacity > used ? drives_.at(root).capacity - used : 0;
  return {};
}

FileResult MemoryFileSystem::list(char drive, std::string_view pattern, std::vector<std::string>& names) {
  const std::string root = driveKey(drive);
  if (!drives_.at(root).ready) return {DosError::driveNotReady, 0};
  // Cleared only once the drive is known to be ready, so the caller's list survives that error.
  // Only files directly in the drive's root are listed, in the order of the map.
  names.clear();
  for (const auto& name : entries(root))
    if (isFile(childPath(root, name)) && matchesPattern(name, pattern)) names.push_back(name);
  return {DosError::none, names.size()};
}

FileResult MemoryFileSystem::makeDirectory(std::string_view dosName) {
  const std::string path = resolve(dosName).string();
  if (auto error = unreachable(dosName, path)) return {*error, 0};
  // Any node of that name blocks the call, file or directory.
  if (find(path)) return {DosError::other, 0};
  if (auto error = directoryUnchangeable(parentOf(path))) return {*error, 0};
  nodes_[path].directory = true;
  return {};
}

FileResult MemoryFileSystem::removeDirectory(std::string_view dosName) {
  const std::string path = resolve(dosName).string();
  if (auto error = unreachable(dosName, path)) return {*error, 0};
  const Node* node = find(path);
  // Only an empty directory can go, since erasing just its own node would leave its children
  // without a parent.
  if (!node || !node->directory || !entries(path).empty()) return {DosError::other, 0};
  if (auto error = directoryUnchangeable(parentOf(path))) return {*error, 0};
  nodes_.erase(path);
  return {};
}

FileResult MemoryFileSystem::copyFile(const fs::path& source, std::string_view to) {
  const std::string target = resolve(to).string();
  if (auto error = unreachable(to, target)) return {*error, 0};
  std::optional<std::string> bytes;
  // The source is a full path, looked up with its exact spelling and not through resolve.
  if (source.string().starts_with(kRoot + "/")) {
    const Node* node = find(source.string());
    if (node && !node->directory) bytes = node->bytes;
  } else {
    bytes = readMachineFile(source);
  }
  if (!bytes) return {DosError::other, 0};
  // The copy goes through a temporary file beside the target, as on a disk.
  const std::string temporary = target + ".$$$";
  // Only the directory has to be changeable, since the target's entry is replaced and not written
  // into.
  if (auto error = directoryUnchangeable(parentOf(target))) return {*error, 0};
  nodes_[temporary] = Node{};
  // The old target still takes up its space while the temporary file is filled. On a drive of 100
  // bytes, copying 60 bytes over a 60-byte file fails because only 40 are free.
  const auto stored = store(temporary, 0, std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  if (!stored.ok()) {
    // The partial copy is dropped, the old target stays as it was, and the count is reported as 0.
    nodes_.erase(temporary);
    return {stored.error, 0};
  }
  // Moved out before its entry is erased. The target gets a fresh node, so flags set on an earlier
  // file of that name are gone.
  Node copy = std::move(nodes_[temporary]);
  nodes_.erase(temporary);
  nodes_[target] = std::move(copy);
  return {DosError::none, bytes->size()};
}

FileResult MemoryFileSystem::removeMatching(std::string_view dosPattern) {
  const auto split = dosPattern.find_last_of(":\\");
  const std::string_view pattern = split == std::string_view::npos ? dosPattern : dosPattern.substr(split + 1);
  // A dummy name replaces the pattern so that resolve can find the directory: "C:\SUB\*.TXT"
  // becomes "C:\SUB\.", whose parent is /memory/C/SUB. Without a separator, npos + 1 wraps to 0
  // and the probe is just ".".
  const std::string probe = std::string(dosPattern.substr(0, split + 1)) + ".";
  const std::string directory = parentOf(resolve(probe).string());
  // The added "/." lets unreachable strip the last part and arrive at the directory itself.
  if (auto error = unreachable(probe, directory + "/.")) return {*error, 0};
  std::vector<std::string> matches;
  for (const auto& name : entries(directory))
    if (isFile(childPath(directory, name)) && matchesPattern(name, pattern))
      matches.push_back(childPath(directory, name));
  // No match is an error, reported before protection is considered. Nothing is erased until both
  // checks have passed.
  if (matches.empty()) return {DosError::other, 0};
  if (auto error = directoryUnchangeable(directory)) return {*error, 0};
  for (const auto& path : matches) nodes_.erase(path);
  return {DosError::none, matches.size()};
}

void MemoryFileSystem::setDriveReady(char drive, bool ready) { drives_.at(driveKey(drive)).ready = ready; }
void MemoryFileSystem::setWriteProtected(char drive, bool writeProtected) {
  drives_.at(driveKey(drive)).writeProtected = writeProtected;
}
void MemoryFileSystem::setCapacity(char drive, std::uint64_t bytes) { drives_.at(driveKey(drive)).capacity = bytes; }

// Takes a full path in its stored spelling and ignores one that has no node. On a directory the
// flag stops names from being added or removed in it.
void MemoryFileSystem::setWritable(const fs::path& path, bool writable) {
  if (Node* node = find(path.string())) node->writable = writable;
}

// A damaged file fails in readAt and store with an I/O error, while it can still be renamed,
// removed or inspected with contents.
void MemoryFileSystem::setDamaged(const fs::path& path, bool damaged) {
  if (Node* node = find(path.string())) node->damaged = damaged;
}

std::optional<std::string> MemoryFileSystem::contents(const fs::path& path) const {
  const Node* node = find(path.string());
  if (!node || node->directory) return std::nullopt;
  return node->bytes;
}

// Sets up a file directly, without regard to capacity, protection or readiness. The bytes still
// count as used, so later writes may find the drive full. Flags set earlier on the same path are
// kept.
void MemoryFileSystem::put(const fs::path& path, std::string_view bytes) {
  makeDirectories(path.parent_path());
  Node& node = nodes_[path.string()];
  node.directory = false;
  node.bytes = std::string(bytes);
}

void MemoryFileSystem::makeDirectories(const fs::path& path) {
  std::string walked;
  for (const auto& part : path) {
    // The first part of an absolute path is "/" itself; joining it too would give keys with
    // doubled slashes. For /memory/C/SUB the loop marks /memory, /memory/C and /memory/C/SUB as
    // directories.
    if (part == "/") continue;
    walked += "/" + part.string();
    nodes_[walked].directory = true;
  }
}

bool MemoryFileSystem::isFile(const fs::path& path) const {
  const Node* node = find(path.string());
  return node && !node->directory;
}

bool MemoryFileSystem::isDirectory(const fs::path& path) const {
  const Node* node = find(path.string());
  return node && node->directory;
}

void MemoryFileSystem::erase(const fs::path& path) {
  const std::string key = path.string();
  // The closing slash keeps neighbours out: erasing SUB must not take SUB2 along. The node itself
  // lies outside this range and is erased separately.
  const std::string prefix = key + "/";
  for (auto it = nodes_.lower_bound(prefix); it != nodes_.end() && it->first.starts_with(prefix);) it = nodes_.erase(it);
  nodes_.erase(key);
}

// Gives the names directly in the directory, in map order. A missing directory gives an empty
// list, the same as an empty one.
std::vector<std::string> MemoryFileSystem::entries(const fs::path& directory) const {
  std::vector<std::string> names;
  const std::string prefix = directory.string() + "/";
  for (auto it = nodes_.lower_bound(prefix); it != nodes_.end() && it->first.starts_with(prefix); ++it) {
    const std::string rest = it->first.substr(prefix.size());
    if (rest.find('/') == std::string::npos) names.push_back(rest);
  }
  return names;
}

}  // namespace platform
