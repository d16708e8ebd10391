#pragma once
// Recovery files: what a running copy of the editor keeps of each modified document, so
// that a crash, a kill or a lost session loses no edit. Each copy owns the files it
// writes: it holds an exclusive lock (flock) on a lock file of its own for as long as it
// runs, and its recovery files carry that lock file's name. The files of a copy whose
// lock nobody holds any more (the copy is gone) are the ones to offer at the next start;
// a copy that offers them first takes that lock itself, so that two copies starting
// together never offer the same file twice, and never touch the files of a live copy.
//
// Folder layout: OWNER.lock and OWNER.N.recovery, OWNER being "<pid>-<random>" (the
// random part keeps a reused pid from making a dead copy's files look like one's own).
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/Cp932.h"
#include "core/TextEncoding.h"

// What a recovery file holds: enough to open the document again as it was.
struct RecoveryRecord {
    std::string path;   // the document's file; empty for a new (untitled) document
    std::string title;  // the name its window showed (an untitled one's "無題1")
    TextEncoding encoding = TextEncoding::Cp932;
    cp932::LineEnd lineEnd = cp932::LineEnd::CrLf;
    int64_t savedAt = 0;  // when it was written, seconds since the epoch
    int64_t pid = 0;      // the copy that wrote it
    std::string bytes;    // the text as its file would hold it (encoding, line ends)

    bool operator==(const RecoveryRecord&) const = default;
};

// The file's bytes for record, and the record back; nullopt for anything that is not a
// complete recovery file (cut short, another format), so a torn file is never offered.
std::string FormatRecovery(const RecoveryRecord& record);
std::optional<RecoveryRecord> ParseRecovery(std::string_view data);

// The text of a record as characters, decoded in its own encoding (never guessed again).
std::u16string RecoveredText(const RecoveryRecord& record);

class RecoveryStore {
public:
    // A recovery file of a copy that is gone, claimed by this store.
    struct Abandoned {
        std::string file;  // full path of the recovery file
        std::string owner;
        RecoveryRecord record;
    };

    // folder: where the files live (made, mode 0700, at the first write).
    explicit RecoveryStore(std::string folder);
    // Removes this copy's own files and lock (a normal exit), and lets go of claims.
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    // $XDG_STATE_HOME/murmo, or ~/.local/state/murmo when that is not set (or relative).
    static std::string DefaultFolder();

    const std::string& Folder() const { return m_folder; }
    // A number of its own for a document, for Write and Remove.
    int NewSlot() { return ++m_lastSlot; }
    // Writes record as slot's recovery file, as a whole (a failure leaves the previous
    // one). Returns 0 or the errno of the failure.
    int Write(int slot, const RecoveryRecord& record);
    void Remove(int slot);
    // Whether slot has a recovery file written by this store.
    bool Has(int slot) const;
    std::string FileOf(int slot) const;

    // After Keep, nothing of this copy is removed any more (not by Remove, not by the
    // destructor): the process is ending on a signal, and its files are to be offered.
    void Keep() { m_keep = true; }

    // The complete recovery files of copies that are gone, oldest first, each claimed for
    // this copy until Release. Files of live copies, and torn files, are left alone.
    std::vector<Abandoned> TakeAbandoned();
    // Removes a claimed file (recovered or discarded).
    void Discard(const Abandoned& found);
    // Lets go of every claim; an owner with no files left loses its lock file too, and
    // any temporary a write it was killed in left.
    void Release();

private:
    bool EnsureOwner();
    std::string OwnerFile(const std::string& owner, int slot) const;
    std::string LockFile(const std::string& owner) const;
    bool OwnerHasFiles(const std::string& owner) const;
    void RemoveHiddenFiles(const std::string& owner) const;

    std::string m_folder;
    std::string m_owner;  // empty until the first write
    int m_lockFd = -1;
    int m_lastSlot = 0;
    bool m_keep = false;
    std::set<int> m_written;              // slots with a file
    std::map<std::string, int> m_claims;  // owner -> descriptor of its lock file
};
