// What `murmo --help` and `murmo --version` print, and that a failed write of it is an
// error, as GNU tools have it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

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

TEST(CommandLineOutput, AFullDeviceIsAWriteError) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const Outcome run = Murmo(QString::fromLatin1(option), QStringLiteral("/dev/full"));
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("標準出力に書き込めません")))
            << run.err.toStdString();
    }
}
