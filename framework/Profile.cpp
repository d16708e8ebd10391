/*
 * Settings are read and changed in a text that is kept in memory only while a batch is open. Each
 * read or write opens a batch of its own, so a lone call is a batch of one and a call inside a
 * caller's batch shares the text already loaded. The first write takes the lock and reads the file
 * again; the end of the outermost batch writes what changed, unlocks and drops the text. The
 * functions at the end hold the one profile the program uses.
 */
#include "framework/Profile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include "core/File.h"
#include "core/MessageBox.h"

namespace {

// How long a write waits for another copy's read-modify-write to end.
constexpr int kLockWaitMs = 10000;
constexpr int kLockStepMs = 5;

}  // namespace

Profile::Profile(QString path) : m_path(std::move(path)) {}

// Defined here because destroying m_lock needs the complete QLockFile, which the header only
// declares.
Profile::~Profile() = default;

Profile::Batch::Batch(Profile& profile) : m_profile(profile) {
    m_profile.Begin();
}

Profile::Batch::~Batch() {
    m_profile.End();
}

void Profile::Begin() {
    ++m_depth;
}

// An inner end only counts down. At the outermost one the write comes before the lock is released,
// or another copy could read the old file in between and later overwrite these keys. Dropping the
// text makes the next batch see what other copies wrote.
void Profile::End() {
    if (--m_depth > 0) return;
    if (m_changed) WriteText();
    m_lock.reset();
    m_changed = false;
    m_loaded = false;
    m_text = ProfileText();
}

void Profile::Load() {
    m_loaded = true;
    m_text = ProfileText();
    // Never waiting: opening a pipe would wait for a writer.
    struct stat st {};
    int error = 0;
    int fd = OpenWithoutBlocking(QFile::encodeName(m_path).constData(), O_RDONLY,
                                 FileKinds::Regular, &error, &st);
    if (fd < 0) {
        // Missing and Unreadable must stay apart: TextToWrite lets a missing file be created but
        // refuses one that could not be read.
        m_state = st.st_mode != 0 && !S_ISREG(st.st_mode) ? State::NotRegular
                  : QFileInfo::exists(m_path)             ? State::Unreadable
                                                          : State::Missing;
        Tell(m_state);
        return;
    }
    QByteArray bytes;
    if (st.st_size > kMaxSize) {
        m_state = State::TooLarge;
    } else {
        // At most one byte past the cap, however the file grows meanwhile.
        m_state = State::Read;
        // The spare byte lets an unchanged file show its end without growing the buffer: for 100
        // bytes, the first read can fill 100 of 101 and the next returns 0.
        bytes.resize(static_cast<qsizetype>(st.st_size) + 1);
        qsizetype got = 0;
        for (;;) {
            if (got == bytes.size()) {
                if (bytes.size() > kMaxSize) break;
                bytes.resize(std::min<qsizetype>(bytes.size() * 2, kMaxSize + 1));
            }
            ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                m_state = State::Unreadable;
                break;
            }
            if (n == 0) break;
            got += n;
        }
        if (got > kMaxSize) m_state = State::TooLarge;
        bytes.resize(got);
    }
    ::close(fd);
    if (m_state == State::Read)
        m_text = ProfileText(bytes);
    else
        Tell(m_state);
}

void Profile::Tell(State state) {
    if (m_told || (state != State::NotRegular && state != State::TooLarge)) return;
    m_told = true;
    QString text = state == State::TooLarge
                       ? QStringLiteral(
                             "設定ファイル %1 は %2 MB を超えているため読み込めません。"
                             "既定の設定で動作し、設定は保存しません。")
                             .arg(QDir::toNativeSeparators(m_path))
                             .arg(kMaxSize / (1024 * 1024))
                       : QStringLiteral(
                             "設定ファイル %1 は通常のファイルではないため読み込めません。"
                             "既定の設定で動作し、設定は保存しません。")
                             .arg(QDir::toNativeSeparators(m_path));
    AfxMessageBox(text.toStdString(), MB_OK | MB_ICONEXCLAMATION);
}

const ProfileText* Profile::Text() {
    if (!m_loaded) Load();
    return m_state == State::Read || m_state == State::Missing ? &m_text : nullptr;
}

ProfileText* Profile::TextToWrite() {
    // A held lock means the text is already fresh; loading again would drop the batch's earlier,
    // unwritten changes.
    if (!m_lock) {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        auto lock = std::make_unique<QLockFile>(m_path + QStringLiteral(".lock"));
        // Short steps: QLockFile's own wait sleeps ever longer, while a read-modify-write
        // of another copy takes milliseconds.
        QElapsedTimer waited;
        waited.start();
        while (!lock->tryLock(0)) {
            // Only a lock held by someone else is worth waiting for; another error, such as a
            // directory that cannot be written, gives up at once.
            if (lock->error() != QLockFile::LockFailedError || waited.hasExpired(kLockWaitMs))
                return nullptr;
            QThread::msleep(kLockStepMs);
        }
        m_lock = std::move(lock);
        // What was read before the lock may be another copy's older state.
        Load();
    }
    // Never replace a file whose content could not be read: that would lose it.
    if (m_state != State::Read && m_state != State::Missing) return nullptr;
    return &m_text;
}

int Profile::GetInt(const QString& section, const QString& key, int defaultValue) {
    Batch batch(*this);
    const ProfileText* text = Text();
    std::optional<QString> value = text ? text->Value(section, key) : std::nullopt;
    // The default stands in only for an absent key or an unreadable file; a value without digits,
    // such as "abc", gives 0.
    return value ? ProfileText::LeadingInteger(*value) : defaultValue;
}

QString Profile::GetString(const QString& section, const QString& key,
                           const QString& defaultValue) {
    Batch batch(*this);
    const ProfileText* text = Text();
    std::optional<QString> value = text ? text->Value(section, key) : std::nullopt;
    return value ? *value : defaultValue;
}

bool Profile::WriteInt(const QString& section, const QString& key, int value) {
    return WriteString(section, key, QString::number(value));
}

bool Profile::WriteString(const QString& section, const QString& key, const QString& value) {
    Batch batch(*this);
    ProfileText* text = TextToWrite();
    if (!text) return false;
    text->SetValue(section, key, value);
    m_changed = true;
    if (m_depth > 1) return true;  // written when the batch ends
    // Alone: written now, so the result can tell.
    m_changed = false;
    return WriteText();
}

bool Profile::WriteText() {
    const QByteArray bytes = m_text.Bytes();
    return WriteWholeFile(QFile::encodeName(m_path).constData(), bytes.constData(),
                          static_cast<size_t>(bytes.size())) == 0;
}

namespace {
std::unique_ptr<Profile>& ProfileInstance() {
    static std::unique_ptr<Profile> profile = std::make_unique<Profile>(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/murmo.ini"));
    return profile;
}
}  // namespace

Profile& TheProfile() {
    return *ProfileInstance();
}

// The old Profile is destroyed here, so no Batch may be open on it and no earlier reference from
// TheProfile() may be used afterwards. Its path is copied first for the same reason.
QString SetProfilePath(const QString& path) {
    QString previous = ProfileInstance()->path();
    ProfileInstance() = std::make_unique<Profile>(path);
    return previous;
}
