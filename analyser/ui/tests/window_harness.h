#pragma once
// The application in a temporary working folder of its own, with every message captured.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analyser/core/variables.h"
#include "analyser/ui/analyser_app.h"
#include "analyser/ui/main_window/form_vna.h"
#include "testing/message_capture.h"
#include "testing/qt_application.h"
#include "testing/temp_dir.h"

namespace analyser::ui::test {

class WindowHarness {
public:
    WindowHarness() { testsupport::testApplication(); }
    ~WindowHarness() { app.reset(); }

    // The folder whose lng holds the language files shipped with the program.
    static std::string shippedProgramDir() {
        return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string() + "/";
    }

    std::string dir() const { return workDir.path(); }
    QDir folder() const { return QDir(QString::fromStdString(workDir.path())); }
    QString file(const QString& name) const { return QString::fromStdString(workDir.file(name.toStdString())); }
    QString lockPath() const { return QString::fromStdString(lockDir.file("Divo_dizuVOZ.lock")); }

    void writeFile(const QString& name, const QByteArray& content) const {
        workDir.writeFile(name.toStdString(), content.toStdString());
    }
    QByteArray readFile(const QString& name) const {
        return QByteArray::fromStdString(workDir.readFile(name.toStdString()));
    }
    // A file with no write bit for anyone (0444): every save must refuse it, root's too.
    void writeReadOnlyFile(const QString& name, const QByteArray& content) const {
        writeFile(name, content);
        QFile::setPermissions(file(name), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }

    TFormVna& start(analyser::LinkClock* clock = nullptr) {
        AnalyserEnvironment env;
        env.appDir = dir();
        env.programDir = programDir;
        env.instanceLockPath = lockPath();
        env.clock = clock;
        env.openUrl = [this](const QUrl& url) { openedUrls.push_back(url.toString().toStdString()); };
        env.fileDialogs = fileDialogs;
        env.inputBox = [this](QWidget*, const QString& caption, const QString& prompt) {
            prompts.emplace_back(caption, prompt);
            if (whilePrompting) whilePrompting();
            return inputAnswer;
        };
        app = std::make_unique<AnalyserApp>(env);
        vars = &app->vars();
        return app->main();
    }
    TFormVna& form() { return app->main(); }

    // Shows the window and waits until it is the active one (the keyboard's target).
    bool showActive() {
        form().show();
        form().activateWindow();
        return QTest::qWaitForWindowActive(&form());
    }

    bool saw(const std::string& text) const { return capture.saw(text); }
    std::vector<std::string> texts() const { return capture.texts(); }

    std::vector<std::string> openedUrls;   // web links the program asked the desktop to open
    std::string programDir;   // folder whose Lng stands for the one installed beside the program
    testsupport::TempDir workDir;
    testsupport::TempDir lockDir;
    FileDialogs* fileDialogs = nullptr;    // the open and save dialogs; null: Qt's
    QString inputAnswer;                   // what every text prompt answers
    std::vector<std::pair<QString, QString>> prompts;   // caption and prompt of each one asked
    std::function<void()> whilePrompting;   // what happens while a prompt waits for its answer
    std::unique_ptr<AnalyserApp> app;
    analyser::Variables* vars = nullptr;   // the application's, once started
    testsupport::MessageCapture capture;
    std::vector<platform::Message>& messages = capture.messages;
};

}  // namespace analyser::ui::test
