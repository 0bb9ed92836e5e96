// The folders of the user that every test program gets: what the toolkit keeps for the
// user (the file dialog's history, settings, the runtime folder) goes into the program's
// own fresh folder, and a test program started with an empty HOME leaves it empty.
#include "testing/private_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdio>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "testing/qt_application.h"
#include "testing/temp_dir.h"

namespace {

const char* const kUserFolders[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME",
                                    "XDG_RUNTIME_DIR"};

TEST(PrivateFolders, WhatTheToolkitKeepsForTheUserGoesIntoTheProgramsOwnFolder) {
    testsupport::testApplication();
    // First what a test does that writes for the user, then where it went.
    const testsupport::TempDir visited;
    {
        QFileDialog dialog(nullptr, "Open");
        dialog.setDirectory(QString::fromStdString(visited.path()));
    }   // the dialog keeps its history when it goes
    QSettings settings("dizuvoz-tests", "private-folders");
    settings.setValue("written", true);
    settings.sync();
    EXPECT_EQ(settings.status(), QSettings::NoError);

    const QString home = QString::fromStdString(testsupport::privateHome());
    EXPECT_TRUE(home.startsWith(QDir::tempPath() + "/dizuvoz-home-")) << home.toStdString();
    const passwd* account = ::getpwuid(::geteuid());
    ASSERT_NE(account, nullptr);
    EXPECT_NE(QDir(home).canonicalPath(), QDir(QString::fromLocal8Bit(account->pw_dir)).canonicalPath());
    EXPECT_EQ(qEnvironmentVariable("HOME").toStdString(), home.toStdString());
    for (const char* variable : kUserFolders)
        EXPECT_TRUE((qEnvironmentVariable(variable) + "/").startsWith(home + "/")) << variable;
    for (const auto location : {QStandardPaths::HomeLocation, QStandardPaths::GenericConfigLocation,
                                QStandardPaths::GenericDataLocation, QStandardPaths::GenericCacheLocation,
                                QStandardPaths::RuntimeLocation})
        EXPECT_TRUE((QStandardPaths::writableLocation(location) + "/").startsWith(home + "/")) << location;
    EXPECT_TRUE(settings.fileName().startsWith(home + "/")) << settings.fileName().toStdString();

    const QString toolkit = QSettings(QSettings::UserScope, "QtProject").fileName();
    EXPECT_EQ(toolkit.toStdString(), (home + "/.config/QtProject.conf").toStdString());
    QFile history(toolkit);
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    EXPECT_TRUE(history.readAll().contains(QByteArray::fromStdString(visited.path())));
    // The program that runs this in a child reads where the folder was.
    std::printf("private home: %s\n", testsupport::privateHome().c_str());
}

struct ChildRun {
    int status = -1;   // the exit code, or -1 when it did not end normally
    std::string output;
    std::string home;  // the folder it printed as its own
};

// This program again, with only the test above, in the given environment.
ChildRun runTheToolkitTest(const QProcessEnvironment& environment) {
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=PrivateFolders.WhatTheToolkitKeepsForTheUserGoesIntoTheProgramsOwnFolder"});
    ChildRun run;
    if (!child.waitForFinished(60000)) child.kill(), child.waitForFinished(10000);
    run.output = QString::fromLocal8Bit(child.readAll()).toStdString();
    if (child.exitStatus() == QProcess::NormalExit) run.status = child.exitCode();
    const QRegularExpressionMatch made = QRegularExpression("private home: (\\S+)").match(QString::fromStdString(run.output));
    if (made.hasMatch()) run.home = made.captured(1).toStdString();
    return run;
}

// As a developer runs it from a desktop session: HOME is theirs and the XDG folders are
// not set. The folder the program made for itself goes with it too.
TEST(PrivateFolders, ATestProgramStartedWithAnEmptyHomeLeavesItEmpty) {
    testsupport::testApplication();
    const testsupport::TempDir runnersHome("dizuvoz-runners-home");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : kUserFolders) environment.remove(variable);
    environment.remove("DIZUVOZ_TEST_HOME");
    environment.insert("HOME", QString::fromStdString(runnersHome.path()));
    const ChildRun run = runTheToolkitTest(environment);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(runnersHome.entries(), std::vector<std::string>{}) << run.output;
    // The toolkit found nothing to say about the runtime folder either (missing, or open to others).
    EXPECT_EQ(run.output.find("QStandardPaths"), std::string::npos) << run.output;
    ASSERT_FALSE(run.home.empty()) << run.output;
    EXPECT_NE(run.home, runnersHome.path());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(run.home))) << run.home;
}

// A test program that a test starts (a death test's child is one) works in the folders of
// the program that started it and leaves them to it: it may end without its exit handlers.
TEST(PrivateFolders, AProgramATestStartsKeepsTheFoldersOfItsParent) {
    testsupport::testApplication();
    const ChildRun run = runTheToolkitTest(QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.home, testsupport::privateHome()) << run.output;
    EXPECT_TRUE(QFileInfo(QString::fromStdString(testsupport::privateHome()) + "/.runtime").isDir());
}

}  // namespace
