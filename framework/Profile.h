#pragma once
// The application profile: an INI file read and written with the semantics of the
// original platform's profile functions (see ProfileText). UTF-8 on disk.
//
// Only a regular file of at most kMaxSize bytes is read; anything else (a pipe, a device,
// a larger file) is told to the user once, gives the defaults and is never replaced.
// Every write is a read-modify-write under a lock file beside the profile and replaces
// the file atomically (WriteWholeFile), so copies of the program writing at once keep each
// other's keys.
#include <QString>
#include <memory>
#include <optional>

#include "framework/ProfileText.h"

class QLockFile;

class Profile {
public:
    static constexpr qint64 kMaxSize = 16 * 1024 * 1024;

    explicit Profile(QString path);
    ~Profile();
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    const QString& path() const { return m_path; }

    int GetInt(const QString& section, const QString& key, int defaultValue);
    QString GetString(const QString& section, const QString& key, const QString& defaultValue);
    // Failed writes are silent; the result says whether the write was taken (within a
    // batch it reaches the file when the batch ends).
    bool WriteInt(const QString& section, const QString& key, int value);
    bool WriteString(const QString& section, const QString& key, const QString& value);

    // Groups accesses: the file is read once for all of them, the lock is taken at the
    // first write and held to the end of the batch, and all writes reach the file
    // together then. Batches nest; the outermost one counts.
    class Batch {
    public:
        explicit Batch(Profile& profile);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Profile& m_profile;
    };

private:
    enum class State { Missing, Read, Unreadable, NotRegular, TooLarge };

    void Begin();
    void End();
    const ProfileText* Text();   // nullptr when the file cannot be read
    ProfileText* TextToWrite();  // the locked, fresh text; nullptr when it cannot be written
    void Load();
    void Tell(State state);
    bool WriteText();  // replaces the file with m_text as a whole

    QString m_path;
    int m_depth = 0;
    bool m_loaded = false;
    State m_state = State::Missing;
    ProfileText m_text;
    std::unique_ptr<QLockFile> m_lock;  // held from the batch's first write to its end
    bool m_changed = false;
    bool m_told = false;
};

// The program's profile: "murmo.ini" in QStandardPaths::GenericConfigLocation.
Profile& TheProfile();
// Points TheProfile() at another file and returns the path it had (tests).
QString SetProfilePath(const QString& path);
