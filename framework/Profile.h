#pragma once
// The application profile: an INI file read and written with the semantics of the
// original platform's profile functions (sections and keys matched without regard to
// case, integers read from leading decimal text, missing keys give the default, other
// sections, keys and comment lines kept on write). UTF-8 on disk; every write replaces
// the file atomically (QSaveFile).
#include <QString>

class Profile {
public:
    explicit Profile(QString path);

    const QString& path() const { return m_path; }

    int GetInt(const QString& section, const QString& key, int defaultValue) const;
    QString GetString(const QString& section, const QString& key,
                      const QString& defaultValue) const;
    // Failed writes are silent; the result says whether the file was written.
    bool WriteInt(const QString& section, const QString& key, int value);
    bool WriteString(const QString& section, const QString& key, const QString& value);

private:
    QString m_path;
};

// The program's profile: "murmo.ini" in QStandardPaths::GenericConfigLocation.
Profile& TheProfile();
// Points TheProfile() at another file (tests).
void SetProfilePath(const QString& path);
