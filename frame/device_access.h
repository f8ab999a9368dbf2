#pragma once
// What a program has of the machine without a screen: its files, drive
// locks and printer, checked by the one error policy.
#include "frame/error_policy.h"
#include "frame/file_access.h"
#include "frame/printer_profile.h"
#include "platform/drive_locks.h"
#include "platform/file_system.h"
#include "platform/printer_sink.h"

namespace frame {

// Printer switch states, kept for the whole run.
struct PrinterSwitches {
  bool bold = false;
  bool underline = false;
  bool italic = false;
  friend bool operator==(const PrinterSwitches&, const PrinterSwitches&) = default;
};

// The checked access to the machine's files, drive locks and printer, with
// the printer's configuration and the error policy that reports their
// failures: all that storage and the printer codes use, and all that a
// program without a screen has.
struct DeviceAccess {
  // Without locks, for one user alone; the program passes the real ones.
  DeviceAccess(platform::FileSystem& dos, platform::PrinterSink& printer, ErrorReporter& reporter,
               platform::DriveLocks& locks = platform::noDriveLocks());
  DeviceAccess(const DeviceAccess&) = delete;
  DeviceAccess& operator=(const DeviceAccess&) = delete;

  platform::FileSystem& dos;
  platform::DriveLocks& locks;

  // Configuration, loaded at start-up.
  PrinterProfile printerProfile;
  PrinterSwitches printerSwitches;

  // Declared after dos: they are built over it.
  ErrorPolicy errorPolicy;
  FileAccess files;
  PrinterOutput printer;
};

}  // namespace frame
