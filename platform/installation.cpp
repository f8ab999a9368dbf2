#include "platform/installation.h"

#include "platform/dos_files.h"

namespace platform {
namespace fs = std::filesystem;

fs::path programDirectory() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : exe.parent_path();
}

bool provideDefaultConfiguration(const fs::path& home, const fs::path& programDir) {
  DosFiles files(home);
  if (files.exists("FORM.CON")) return false;
  for (const fs::path& directory : {programDir, programDir / ".." / "share" / "belegix"}) {
    DosFiles installed(directory);
    if (!installed.exists("FORM.CON")) continue;
    const fs::path source = installed.resolve("FORM.CON");
    if (fs::equivalent(source.parent_path(), home)) return false;
    const fs::path temporary = home / "FORM.CON.tmp";
    std::error_code ec;
    fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(temporary, home / "FORM.CON", ec);
    return !ec;
  }
  return false;
}

}  // namespace platform
