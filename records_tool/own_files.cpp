/*
 * Gathers file names in the program's own notation, first the fixed ones, then those built from
 * each listed form, and resolves them all to machine paths at the end. A form's files are listed
 * without asking whether they exist.
 */
#include "records_tool/own_files.h"

#include <string>

#include "frame/configuration.h"
#include "frame/device_access.h"
#include "frame/file_access.h"
#include "platform/drive_locks.h"
#include "records_tool/form_data.h"
#include "storage/form_directory.h"
#include "storage/form_files.h"

namespace records_tool {

std::vector<std::filesystem::path> programFilesOf(frame::DeviceAccess& devices, char drive) {
  const std::string prefix = std::string(1, drive) + ":";
  // The lock file name stands here twice, with the drive prefix and without it, because both
  // places can hold one.
  std::vector<std::string> names = {storage::directoryFileName(drive), prefix + "FORMNAM.$$$",
                                    prefix + platform::kLockFileName, frame::kConfigurationFile,
                                    platform::kLockFileName, std::string(storage::kTemplateFile),
                                    std::string(storage::kEntryFile)};
  for (const auto& [listNumber, entry] : listedForms(devices, drive)) {
    const auto end = entry.baseName.find_last_not_of(' ');
    // An all-blank base name would only yield names made of a bare extension.
    if (end == std::string::npos) continue;
    const std::string base = entry.baseName.substr(0, end + 1);
    // These five go in together with their side files, through which an import replaces the header
    // and record files.
    for (const char* extension : {".DAT", ".TXT", ".PCH", ".ERE", ".NEU"}) {
      const std::string name = storage::formFileName(drive, base, extension);
      names.push_back(name);
      names.push_back(frame::FileAccess::sideFileName(name));
    }
    names.push_back(storage::formFileName(drive, base, ".$$$"));
    names.push_back(storage::formFileName(drive, base, ".png"));
  }
  std::vector<std::filesystem::path> paths;
  paths.reserve(names.size());
  for (const auto& name : names) paths.push_back(devices.dos.resolve(name));
  return paths;
}

}  // namespace records_tool
