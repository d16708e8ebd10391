#include "framework/WriteLeftovers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <set>
#include <string>

#include "core/File.h"
#include "framework/Document.h"
#include "framework/Gui.h"
#include "resources/ResourceIds.h"

namespace {

QString SizeAndTime(const FileStamp& stamp, unsigned id, const QString& name = QString()) {
    const QString size = QLocale::c().toString(static_cast<qlonglong>(stamp.size));
    const QString time = QDateTime::fromMSecsSinceEpoch(stamp.modifiedNs / 1000000)
                             .toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    return name.isNull() ? AfxString(id).arg(size, time) : AfxString(id).arg(name, size, time);
}

}  // namespace

void OfferWriteLeftovers(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    std::set<std::string> later;  // answered "not now"
    // Listed again after each answer: putting one back changes what the others match.
    for (bool answered = true; answered;) {
        answered = false;
        for (const WriteLeftover& leftover : FindWriteLeftovers(name.constData())) {
            if (later.count(leftover.path)) continue;
            answered = true;
            if (leftover.sameAsFile) {
                RemoveWriteLeftover(leftover);
                break;
            }
            const QString shown = QFile::decodeName(leftover.path.c_str());
            QString details =
                SizeAndTime(leftover.stamp, IDS_LEFTOVER_DETAILS, QFileInfo(shown).fileName());
            const FileStamp now = StampOfFile(name.constData());
            if (now.exists) details += QLatin1Char('\n') + SizeAndTime(now, IDS_LEFTOVER_FILE_NOW);
            const bool oldContent = leftover.kind == WriteLeftover::OldContent;
            const int answer = AfxMessageBox(
                AfxString(oldContent ? IDS_LEFTOVER_OLD_CONTENT : IDS_LEFTOVER_NEW_CONTENT)
                    .arg(QDir::toNativeSeparators(path), details),
                MB_YESNOCANCEL | MB_ICONQUESTION);
            int error = 0;
            if (answer == (oldContent ? IDYES : IDNO)) {
                error = RestoreWriteLeftover(name.constData(), leftover);
            } else if (answer == (oldContent ? IDNO : IDYES)) {
                error = RemoveWriteLeftover(leftover);
            } else {
                later.insert(leftover.path);
            }
            if (error != 0) {
                CDocument::ReportFileError(IDS_LEFTOVER_FAILED, shown, error);
                later.insert(leftover.path);
            }
            break;
        }
    }
}
