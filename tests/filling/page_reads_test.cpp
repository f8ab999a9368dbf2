// A page whose read is given up is never shown, stored or printed as
// another page: each loader, with each of its reads given up in turn (ESC
// at the disk message), leaves every buffer holding the page its number
// says, and nothing on the drive changes.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "designer/cursor_movement.h"
#include "fill_machine.h"
#include "filling/end_of_form_menu.h"
#include "form_setup/form_change.h"
#include "printing/form_print.h"
#include "storage/records.h"

namespace filling {
namespace {

using namespace fill_machine;
using platform::FileOperation;

// Three pages, each row naming its page, one field on each.
std::vector<DesignRow> numberedDesign() {
  std::vector<DesignRow> rows;
  for (int page = 1; page <= 3; ++page) {
    rows.push_back({page, 1, "Seite " + std::to_string(page) + " »........«"});
    rows.push_back({page, 2, "p" + std::to_string(page) + std::string(20, static_cast<char>('a' + page))});
  }
  return rows;
}

struct ReadMachine : FillMachine {
  ReadMachine() {
    // Listed on drive C, so that it can be opened from the start menu too.
    makeForm(3, 4, 40, numberedDesign(), "probe1");
    machine.writeFile(machine.dir('C') / "FormNam.dat",
                      "1" + std::string(9, ' ') + "1" + std::string(14, ' ') + "Probe           probe1   ");
    state.header.feedMode = frame::FeedMode::tractor;
    EXPECT_TRUE(storage::startWorkFiles(state, state));
    // Entries on every page, saved as record "R", then others in their place.
    for (int page = 1; page <= 3; ++page) setEntry(page, "Eintrag" + std::to_string(page));
    EXPECT_TRUE(storage::saveRecord(state, state, storage::SaveMode::newRecord, cp("R")).saved);
    for (int page = 1; page <= 3; ++page) setEntry(page, "anders" + std::to_string(page));
  }
  void setEntry(int page, const std::string& text) {
    frame::Page entries;
    EXPECT_TRUE(storage::readPage(state.files, storage::pageGridOf(state.header), storage::kEntryFile, page, entries));
    const std::string cells = frame::padded(text, 8);
    std::copy(cells.begin(), cells.end(), &entries.at(1, 10));  // inside the field marks
    EXPECT_TRUE(storage::writePage(state.files, storage::pageGridOf(state.header), storage::kEntryFile, page, entries));
  }
  frame::Page pageOf(std::string_view file, int page) {
    frame::Page read;
    EXPECT_TRUE(storage::readPage(state.files, storage::pageGridOf(state.header), file, page, read));
    return read;
  }
  // Every file of the data drive and the home, with its bytes.
  std::map<std::string, std::string> drive() const {
    std::map<std::string, std::string> files;
    for (const char letter : {'C', ' '})
      for (const auto& name : machine.entries(machine.dir(letter)))
        files[std::string(1, letter) + name] = machine.readFile(machine.dir(letter) / name);
    return files;
  }
  int reads() const { return machine.dos.calls(FileOperation::read); }
  // Keys given one at a time as the loader waits for them; a disk message
  // gets ESC, so that any read can be given up amid the dialogs.
  void feedKeys(std::vector<Key> keys) {
    machine.console.onKeyWait([this, keys, next = std::size_t{0}]() mutable {
      if (machine.locks.driveLocksHeld() > 0) ADD_FAILURE() << "a key wait with a drive lock held";
      if (machine.text(25, 1, 80).find("Bitte Fehler beseitigen") != std::string::npos) {
        ++diskMessagesAnswered;
        machine.console.press(escape);
      } else if (next < keys.size()) {
        machine.console.press(keys[next++]);
      }
    });
  }
  int diskMessagesAnswered = 0;
  bool pageShown = true;  // false when the loader stopped before it showed a page
};

struct LoaderCase {
  const char* name;
  std::function<void(ReadMachine&)> before;  // puts the machine where the loader starts, keys pressed
  std::function<void(ReadMachine&)> load;
  // The new pass writes the cleared entries whatever else happens, and a
  // clearing given up waits for a key at its warning.
  bool clearsEntries = false;
  // The keys of the loader's dialogs (then fed as it waits for them).
  std::vector<Key> keys = {};
  // A read given up after the record's pages were written leaves them
  // whole in the entry file, page 1 shown as it holds it.
  bool mayLoadRecord = false;
  // What the loader leaves when no read fails, where its keys could miss.
  std::function<void(ReadMachine&)> expectDone = nullptr;
};

void fillInOn(ReadMachine& m, int page) {
  EXPECT_TRUE(loadFillPage(m.state.files, m.state, page));
}

void designerOn(ReadMachine& m, int page) {
  m.state.currentPage = page;
  EXPECT_TRUE(storage::loadDesignPage(m.state, m.state));
}

// The start menu blanks the page buffer before it opens a form.
void atStartMenu(ReadMachine& m) { m.state.pageBuffer = {}; }

// Drive C, form 1, past the records warning, straight to the form.
const std::vector<Key> kChangeKeys = {Key::character('c'), Key::character('1'), enter, Key::character(' '),
                                      Key::character('2')};
// F4's dialog: the name "R", searched, then loaded.
const std::vector<Key> kLoadKeys = {Key::character('R'), enter, enter};

void expectRecordOnPage1(ReadMachine& m) {
  EXPECT_EQ(m.state.currentPage, 1);
  EXPECT_EQ(std::string(m.state.entryPage.row(1).substr(9, 8)), "Eintrag1");
}

void expectDesignPage1(ReadMachine& m) {
  EXPECT_TRUE(m.pageShown);
  EXPECT_EQ(m.state.currentPage, 1);
  EXPECT_EQ(std::string(m.state.pageBuffer.row(1).substr(0, 7)), "Seite 1");
}

const LoaderCase kLoaders[] = {
    {"designer: next page, then leaving stores the page shown", [](ReadMachine& m) { designerOn(m, 1); },
     [](ReadMachine& m) {
       designer::goToNextPage(m.state, m.state);
       (void)storage::saveDesignPage(m.state, m.state);
     }},
    {"designer: previous page, then leaving stores the page shown", [](ReadMachine& m) { designerOn(m, 3); },
     [](ReadMachine& m) {
       designer::goToPreviousPage(m.state, m.state);
       (void)storage::saveDesignPage(m.state, m.state);
     }},
    {"fill-in: the next page", [](ReadMachine& m) { fillInOn(m, 1); },
     [](ReadMachine& m) { (void)loadFillPage(m.state.files, m.state, 2); }},
    {"fill-in: the previous page from the first field of page 3",
     [](ReadMachine& m) {
       fillInOn(m, 3);
       m.state.pageView.cursorRow = 1;
     },
     [](ReadMachine& m) { (void)previousField(m.state, m.state, 7); }},
    {"end-of-form menu: a new pass",
     [](ReadMachine& m) {
       fillInOn(m, 3);
       m.machine.console.press(Key::character(' '));
     },
     [](ReadMachine& m) { endOfFormMenu(m.state, m.state, m.state.editor); }, true},
    {"end-of-form menu: the print", [](ReadMachine& m) { fillInOn(m, 3); },
     [](ReadMachine& m) { (void)printing::printForm(m.state, m.state); }},
    {"saving a record: the field scan of the entries", [](ReadMachine& m) { fillInOn(m, 2); },
     [](ReadMachine& m) { (void)storage::saveRecord(m.state, m.state, storage::SaveMode::newRecord, cp("N")); }},
    {"loading a record", [](ReadMachine& m) { fillInOn(m, 2); },
     [](ReadMachine& m) { (void)storage::loadRecord(m.state, m.state, frame::RecordNameEntry{0, frame::padded("R", 16)}); }},
    {"fill-in: F4 loads a record on page 2", [](ReadMachine& m) { fillInOn(m, 2); },
     [](ReadMachine& m) { runRecordDialog(m.state, m.state, m.state); }, false, kLoadKeys, true, expectRecordOnPage1},
    {"designer: changing a form opens its page 1, then leaving stores the page shown", atStartMenu,
     [](ReadMachine& m) {
       m.pageShown = form_setup::changeForm(m.state);
       if (m.pageShown) (void)storage::saveDesignPage(m.state, m.state);
     },
     false, kChangeKeys, false, expectDesignPage1},
};

// The drive as it was, or (mayLoadRecord) with the record whole in the
// entry file instead.
void expectDriveAsItWasOrRecordLoaded(ReadMachine& m, std::map<std::string, std::string> before, bool mayLoadRecord) {
  auto now = m.drive();
  if (!mayLoadRecord || now == before) {
    EXPECT_EQ(now, before);
    return;
  }
  for (int page = 1; page <= 3; ++page) EXPECT_EQ(m.entryText(page, 1, 10, 8), "Eintrag" + std::to_string(page));
  const std::string entryFile = " " + std::string(storage::kEntryFile);
  now.erase(entryFile);
  before.erase(entryFile);
  EXPECT_EQ(now, before);
}

TEST(PageReads, AGivenUpReadLeavesEveryBufferWithItsOwnPageAndTheDriveAsItWas) {
  for (const auto& loader : kLoaders) {
    SCOPED_TRACE(loader.name);
    // How many reads the loader makes when none fails.
    int reads = 0;
    {
      ReadMachine m;
      loader.before(m);
      if (!loader.keys.empty()) m.feedKeys(loader.keys);
      const int before = m.reads();
      try {
        loader.load(m);
      } catch (const platform::ScriptExhausted&) {
        ADD_FAILURE() << "waits for a key";
      }
      reads = m.reads() - before;
      if (loader.expectDone) loader.expectDone(m);
    }
    ASSERT_GT(reads, 0) << loader.name;
    for (int givenUp = 0; givenUp < reads; ++givenUp) {
      SCOPED_TRACE(std::string(loader.name) + ", read " + std::to_string(givenUp + 1) + " of " +
                   std::to_string(reads) + " given up");
      ReadMachine m;
      loader.before(m);
      const auto drive = m.drive();
      m.machine.dos.injectFault(FileOperation::read, platform::DosError::diskError, 1, givenUp);
      if (loader.keys.empty()) {
        m.machine.console.press(escape);  // at the disk message
        if (loader.clearsEntries) m.machine.console.press(Key::character(' '));  // at a warning, if one comes
      } else {
        m.feedKeys(loader.keys);
      }
      try {
        loader.load(m);
      } catch (const platform::ScriptExhausted&) {
        ADD_FAILURE() << "waits for a key";
      }
      if (loader.keys.empty())
        EXPECT_LT(m.machine.console.keysLeft(), loader.clearsEntries ? 2u : 1u) << "the read was not given up";
      else
        EXPECT_EQ(m.diskMessagesAnswered, 1) << "the read was not given up";
      if (!loader.clearsEntries) expectDriveAsItWasOrRecordLoaded(m, drive, loader.mayLoadRecord);
      EXPECT_EQ(m.machine.printed(), "") << "nothing printed of a form with a page not read";
      // A loader that stopped before it showed a page has no page to check.
      if (!m.pageShown) continue;
      // Whatever page is current, the buffers hold that page.
      const int page = m.state.currentPage;
      ASSERT_GE(page, 1);
      ASSERT_LE(page, 3);
      if (std::string(loader.name).rfind("designer", 0) == 0) {
        EXPECT_EQ(frame::Page(m.state.pageBuffer), m.pageOf(storage::layoutFileName(m.state), page));
      } else {
        EXPECT_EQ(frame::Page(m.state.entryPage), m.pageOf(storage::kEntryFile, page));
        EXPECT_EQ(frame::Page(m.state.pageBuffer), m.pageOf(storage::kTemplateFile, page));
      }
    }
  }
}

// A write of F4's load given up (the page held stored first, then the
// record's pages): page 1 or the page held is shown as the entry file
// holds it, never the record's page over a page the file kept.
TEST(PageReads, AGivenUpWriteOfARecordLoadShowsThePageAsTheEntryFileHoldsIt) {
  int writes = 0;
  {
    ReadMachine m;
    fillInOn(m, 2);
    m.feedKeys(kLoadKeys);
    const int before = m.machine.dos.calls(FileOperation::write);
    runRecordDialog(m.state, m.state, m.state);
    expectRecordOnPage1(m);
    writes = m.machine.dos.calls(FileOperation::write) - before;
  }
  ASSERT_GT(writes, 0);
  for (int givenUp = 0; givenUp < writes; ++givenUp) {
    SCOPED_TRACE("write " + std::to_string(givenUp + 1) + " of " + std::to_string(writes) + " given up");
    ReadMachine m;
    fillInOn(m, 2);
    m.machine.dos.injectFault(FileOperation::write, platform::DosError::diskError, 1, givenUp);
    auto keys = kLoadKeys;
    keys.push_back(Key::character(' '));  // at the warning that the entries were not stored, if it comes
    m.feedKeys(keys);
    try {
      runRecordDialog(m.state, m.state, m.state);
    } catch (const platform::ScriptExhausted&) {
      ADD_FAILURE() << "waits for a key";
    }
    EXPECT_EQ(m.diskMessagesAnswered, 1) << "the write was not given up";
    const int page = m.state.currentPage;
    ASSERT_GE(page, 1);
    ASSERT_LE(page, 3);
    EXPECT_EQ(frame::Page(m.state.entryPage), m.pageOf(storage::kEntryFile, page));
    EXPECT_EQ(frame::Page(m.state.pageBuffer), m.pageOf(storage::kTemplateFile, page));
  }
}

}  // namespace
}  // namespace filling
