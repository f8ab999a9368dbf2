#pragma once
// The records of a form as the fill-in shows them: the F4 dialog, the
// results of searching and deleting on row 23, the warning before a save
// onto a drive short of space.
#include <cstdint>
#include <optional>
#include <string_view>

#include "frame/current_form.h"
#include "frame/dialog_state.h"
#include "frame/machine.h"
#include "storage/records.h"

namespace form_dialogs {

// F4 while filling: asks for a name on rows 23 to 25, searches, then lets
// the user load, search on, delete or leave; ESC in the name leaves at
// once. Only loading or deleting changes the current record. True when the user loaded the
// found record: Feld.tmp then holds its values, currentPage is 1 and
// entryPage and pageBuffer hold page 1, so the caller must not save the
// old entry page over it. False when nothing was loaded, a load whose
// reads were given up included: the page held and the files are as they
// were. Rows 23 to 25 are blank afterwards.
bool recordDialog(frame::Machine& machine, frame::CurrentForm& form, frame::DialogState& dialog);

// storage::findRecord, and its result on row 23: the found name, or
// "Suche erfolglos !".
std::optional<frame::RecordNameEntry> findAndShowRecord(frame::Machine& machine, frame::CurrentForm& form,
                                                        std::string_view text, bool continueSearch);

// storage::deleteRecord, and on row 23 "Datensatz gelöscht !", or "Datensatz
// NICHT gelöscht !" beside the name when the mark could not be written.
bool deleteAndShowRecord(frame::Machine& machine, frame::CurrentForm& form, const frame::RecordNameEntry& entry);

// With fewer than neededBytes free on the data drive: the warning on row 25,
// three beeps and a key, so the user can make room. The caller goes on.
void warnWhenDiskSpaceLow(frame::Machine& machine, char dataDrive, std::uint64_t neededBytes);

// storage::saveRecord after the warning of a drive without room for one
// more record.
[[nodiscard]] storage::RecordSave saveRecordWithSpaceWarning(frame::Machine& machine, frame::CurrentForm& form,
                                                             storage::SaveMode mode, std::string_view name = {});

}  // namespace form_dialogs
