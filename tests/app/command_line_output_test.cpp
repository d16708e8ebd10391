// What `murmo --help` and `murmo --version` print, and that a failed write of it is an
// error, as GNU tools have it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <iterator>

namespace {

struct Outcome {
    int status;
    QString out;
    QString err;
};

Outcome Murmo(const QString& option, const QString& outputFile = QString()) {
    QProcess process;
    if (!outputFile.isEmpty()) process.setStandardOutputFile(outputFile);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral(MURMO_BINARY), {option});
    process.waitForFinished(20000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace

TEST(CommandLineOutput, HelpNamesThePrintSwitchesAndTheVersion) {
    const Outcome help = Murmo(QStringLiteral("--help"));
    EXPECT_EQ(help.status, 0) << help.err.toStdString();
    for (const char* line : {"murmo /p ファイル", "murmo /pt ファイル プリンタ", "murmo --version"})
        EXPECT_TRUE(help.out.contains(QString::fromUtf8(line))) << line;
}

// --version says which MeCab dictionary reads: the one the environment or the option
// names, or none and why.
TEST(CommandLineOutput, VersionNamesTheMecabDictionary) {
    const Outcome pinned = Murmo(QStringLiteral("--version"));
    EXPECT_EQ(pinned.status, 0) << pinned.err.toStdString();
    EXPECT_TRUE(pinned.out.contains(QStringLiteral("MeCab の辞書: IPA 辞書 (") +
                                    qEnvironmentVariable("MURMO_MECAB_DICTIONARY") +
                                    QStringLiteral(")")))
        << pinned.out.toStdString();
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral(MURMO_BINARY),
                  {QStringLiteral("--mecab-dictionary"), QStringLiteral("/nonexistent/dic"),
                   QStringLiteral("--version")});
    process.waitForFinished(20000);
    EXPECT_EQ(process.exitCode(), 0);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(
        out.contains(QStringLiteral("MeCab の辞書: なし (MeCab の辞書 (/nonexistent/dic) "
                                    "がありません)")))
        << out.toStdString();
}

// As GNU tools have it: the program's name and version first, then a line per library.
TEST(CommandLineOutput, VersionNamesTheProgramAndItsLibraries) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MURMO_SKK_DICTIONARY"), QStringLiteral("/nonexistent/skk"));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral(MURMO_BINARY), {QStringLiteral("--version")});
    process.waitForFinished(20000);
    EXPECT_EQ(process.exitCode(), 0);
    const QStringList lines =
        QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("murmo (ミュルモ) ") + QStringLiteral(MURMO_VERSION));
    EXPECT_EQ(lines[1], QStringLiteral("Qt ") + QString::fromLatin1(qVersion()));
    const char* const starts[] = {"SDL 2.", "libpulse ", "MeCab 0.", "MeCab の辞書: "};
    for (size_t i = 0; i < std::size(starts); ++i)
        EXPECT_TRUE(lines[int(i) + 2].startsWith(QString::fromUtf8(starts[i]))) << starts[i];
    EXPECT_TRUE(lines.contains(
        QStringLiteral("英単語の読み (SKK 辞書): なし (/nonexistent/skk がありません)")))
        << lines.join(u'\n').toStdString();
    // The version resource's strings (a file name of another system) are not told.
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("MURMO.EXE")));
}

TEST(CommandLineOutput, AFullDeviceIsAWriteError) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const Outcome run = Murmo(QString::fromLatin1(option), QStringLiteral("/dev/full"));
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("標準出力に書き込めません")))
            << run.err.toStdString();
    }
}
