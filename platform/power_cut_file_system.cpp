/*
 * Passes each changing call to the drives in memory first, then brings its own maps up to date. A
 * number ties a file's name to its bytes, and the names the program sees are kept apart from those
 * on the disk. Writes and file removals touch only the seen names, while flushes, renames and
 * copies carry names or bytes over. cutPower() rewrites memory from the disk side.
 */
#include "platform/power_cut_file_system.h"

#include <set>

namespace platform {
namespace fs = std::filesystem;

PowerCutFileSystem::PowerCutFileSystem(MemoryFileSystem& memory) : ForwardingFileSystem(memory), memory_(memory) {
  addTree(memory_.home());
  for (char drive = 'A'; drive <= 'F'; ++drive) addTree(memory_.driveDirectory(drive));
  // Copied only once names_ is complete. A directory reached twice just has its files numbered
  // again, and the last number wins.
  diskNames_ = names_;
}

void PowerCutFileSystem::addTree(const fs::path& directory) {
  for (const auto& name : memory_.entries(directory)) {
    const fs::path path = directory / name;
    if (memory_.isDirectory(path)) {
      addTree(path);
    } else {
      names_[path] = nextFile_;
      diskBytes_[nextFile_++] = memory_.contents(path).value_or("");
    }
  }
}

void PowerCutFileSystem::notice(const fs::path& directory) {
  // Erasing comes before the return below, so a directory that is gone still loses the names
  // directly in it.
  for (auto it = names_.begin(); it != names_.end();)
    it = it->first.parent_path() == directory && !memory_.isFile(it->first) ? names_.erase(it) : std::next(it);
  if (!memory_.isDirectory(directory)) return;
  for (const auto& name : memory_.entries(directory))
    if (const fs::path path = directory / name; memory_.isFile(path) && !names_.contains(path)) names_[path] = nextFile_++;
}

void PowerCutFileSystem::syncBytes(const fs::path& path) {
  if (const auto it = names_.find(path); it != names_.end()) diskBytes_[it->second] = memory_.contents(path).value_or("");
}

void PowerCutFileSystem::syncNames(const fs::path& directory) {
  // Clearing first lets removals reach the disk: after A.DAT became B.DAT, copying alone would
  // leave both names.
  std::erase_if(diskNames_, [&](const auto& entry) { return entry.first.parent_path() == directory; });
  for (const auto& [path, file] : names_)
    if (path.parent_path() == directory) diskNames_[path] = file;
}

void PowerCutFileSystem::cutPower() {
  std::set<fs::path> paths;
  for (const auto& [path, file] : names_) paths.insert(path);
  for (const auto& [path, file] : diskNames_) paths.insert(path);
  for (const auto& path : paths) {
    const auto onDisk = diskNames_.find(path);
    if (onDisk == diskNames_.end()) {
      memory_.erase(path);
      continue;
    }
    // Looked up by number, not path: if A.DAT was file 3 on the disk, then was removed and made
    // again as file 7 without a directory flush, the bytes of 3 return.
    const auto bytes = diskBytes_.find(onDisk->second);
    // A directory made after the name of a file in it would be gone too;
    // directories count as on the disk, so put() finds or makes it.
    memory_.put(path, bytes == diskBytes_.end() ? "" : bytes->second);
  }
  names_ = diskNames_;
}

FileResult PowerCutFileSystem::writeAt(std::string_view dosName, std::uint64_t offset,
                                       std::span<const std::uint8_t> data) {
  const FileResult result = memory_.writeAt(dosName, offset, data);
  notice(resolve(dosName).parent_path());
  return result;
}

FileResult PowerCutFileSystem::remove(std::string_view dosName) {
  const fs::path directory = resolve(dosName).parent_path();
  const FileResult result = memory_.remove(dosName);
  notice(directory);
  return result;
}

FileResult PowerCutFileSystem::rename(std::string_view from, std::string_view to) {
  const fs::path source = resolve(from);
  const FileResult result = memory_.rename(from, to);
  if (!result.ok()) return result;
  const fs::path target = resolve(to);
  // The number must move before notice() runs, or the target would count as a new file or keep the
  // number of the one it replaced.
  const auto file = names_.find(source);
  if (file != names_.end()) {
    const File moved = file->second;
    names_.erase(file);
    names_[target] = moved;
    syncBytes(target);
  }
  notice(source.parent_path());
  notice(target.parent_path());
  syncNames(source.parent_path());
  syncNames(target.parent_path());
  return result;
}

FileResult PowerCutFileSystem::flush(std::string_view dosName) {
  const FileResult result = memory_.flush(dosName);
  // Bytes only: a new file whose directory was never flushed is still lost in a power cut.
  if (result.ok()) syncBytes(resolve(dosName));
  return result;
}

FileResult PowerCutFileSystem::flushDirectory(std::string_view dosName) {
  const FileResult result = memory_.flushDirectory(dosName);
  if (result.ok()) syncNames(resolve(dosName).parent_path());
  return result;
}

FileResult PowerCutFileSystem::removeDirectory(std::string_view dosName) {
  const FileResult result = memory_.removeDirectory(dosName);
  // Gone at once, and with it the names it held.
  if (result.ok()) std::erase_if(diskNames_, [&](const auto& entry) { return entry.first.parent_path() == resolve(dosName); });
  return result;
}

FileResult PowerCutFileSystem::copyFile(const fs::path& source, std::string_view to) {
  const FileResult result = memory_.copyFile(source, to);
  const fs::path target = resolve(to);
  notice(target.parent_path());
  // Only this name goes to the disk; other unflushed names in the directory stay unflushed.
  if (result.ok()) {
    // Written whole beside it, flushed and renamed in: a new file on the disk.
    names_[target] = nextFile_++;
    syncBytes(target);
    diskNames_[target] = names_[target];
  }
  return result;
}

FileResult PowerCutFileSystem::removeMatching(std::string_view dosPattern) {
  const FileResult result = memory_.removeMatching(dosPattern);
  // Cuts the pattern back to its directory: "C:\X\*.TMP" gives "C:\X\." and parent_path() drops
  // the dot. Without a separator, npos + 1 wraps to 0 and the prefix is empty.
  const auto split = dosPattern.find_last_of(":\\");
  notice(resolve(std::string(dosPattern.substr(0, split + 1)) + ".").parent_path());
  return result;
}

}  // namespace platform
