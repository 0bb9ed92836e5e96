#pragma once
// A print system of the test's own: a cupsd with its configuration, spool and socket in
// a temporary folder (no TCP port, so it never meets the machine's own cupsd), reached
// by this process through CUPS_SERVER, and stopped with the object. Its PDF printers keep
// each job's document as the program sent it (a PDF), in a file named after the job's
// title in the folder pdfFolder(): its own backend writes it there, so no job lands in a
// user's home. The same for root (cupsd then runs its backend as user lp) and for an
// ordinary user (cupsd, and its backend, run as that user).
#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QStringList>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "testing/temp_dir.h"
#include "testing/wait_until.h"

namespace analyser::ui::test {

class PrivateCupsd {
public:
    PrivateCupsd() {
        const std::string root = m_dir.path();
        const bool asRoot = ::geteuid() == 0;
        chmod(root.c_str(), 0755);   // lp's backend reads the spool and writes the PDF files
        for (const char* sub : {"spool", "cache", "state", "log", "tmp", "pdf", "bin/backend"})
            QDir().mkpath(q(m_dir.file(sub)));
        chmod(m_dir.file("tmp").c_str(), 01777);
        chmod(m_dir.file("pdf").c_str(), 0777);
        // The system's filters and helpers, and one backend of our own.
        for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/cups"))
            if (entry.path().filename() != "backend")
                std::filesystem::create_symlink(entry.path(), std::filesystem::path(m_dir.file("bin")) / entry.path().filename());
        m_dir.writeFile("bin/backend/pdffolder",
                        "#!/bin/sh\n"
                        "# Lists itself without arguments; else keeps the job's document (argument 6, or\n"
                        "# standard input) as <title>-job<id>.pdf in the folder its device URI names.\n"
                        "[ $# -eq 0 ] && { echo 'file pdffolder \"Unknown\" \"PDF folder\"'; exit 0; }\n"
                        "out=\"${DEVICE_URI#pdffolder:}/$(printf %s \"$3\" | tr -c 'A-Za-z0-9._-' _)-job$1.pdf\"\n"
                        "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"$out.part\" && mv \"$out.part\" \"$out\"\n");
        chmod(m_dir.file("bin/backend/pdffolder").c_str(), 0755);
        m_socket = m_dir.file("cups.sock");
        m_dir.writeFile("cupsd.conf", "Listen " + m_socket +
                                          "\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                                          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                          "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                          "</Policy>\n");
        m_dir.writeFile("cups-files.conf",
                        "ServerRoot " + root + "\nRequestRoot " + m_dir.file("spool") + "\nCacheDir " +
                            m_dir.file("cache") + "\nStateDir " + m_dir.file("state") + "\nTempDir " +
                            m_dir.file("tmp") + "\nErrorLog " + m_dir.file("log/error_log") + "\nAccessLog " +
                            m_dir.file("log/access_log") + "\nPageLog " + m_dir.file("log/page_log") +
                            "\nServerBin " + m_dir.file("bin") + "\nDataDir /usr/share/cups\nSystemGroup " +
                            (asRoot ? std::string("root\nUser lp\nGroup lp") : groupName()) + "\n");
        setenv("CUPS_SERVER", m_socket.c_str(), 1);
        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        m_cupsd.start("cupsd", {"-f", "-c", q(m_dir.file("cupsd.conf")), "-s", q(m_dir.file("cups-files.conf"))});
        m_running = m_cupsd.waitForStarted(10000) &&
                    testsupport::waitUntil([this] { return m_cupsd.state() != QProcess::Running || schedulerAnswers(); },
                                           std::chrono::seconds(30)) &&
                    m_cupsd.state() == QProcess::Running;
    }

    ~PrivateCupsd() {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(20000)) m_cupsd.kill();
        m_cupsd.waitForFinished(5000);
        unsetenv("CUPS_SERVER");
    }

    bool running() const { return m_running; }
    std::string errorLog() const { return m_dir.readFile("log/error_log") + m_cupsd.readAll().toStdString(); }

    // Each returns once the system lists the printers as changed.
    bool addPdfPrinter(const QString& name) {
        return tool("lpadmin", {"-p", name, "-E", "-v", "pdffolder:" + pdfFolder()}) && listed(name, true);
    }
    bool setDefault(const QString& name) {
        return tool("lpadmin", {"-d", name}) &&
               testsupport::waitUntil([&] { return QPrinterInfo::defaultPrinterName() == name; }, std::chrono::seconds(30));
    }
    bool removePrinter(const QString& name) { return tool("lpadmin", {"-x", name}) && listed(name, false); }
    bool removeAllPrinters() {
        bool removed = true;
        for (const QString& name : QPrinterInfo::availablePrinterNames()) removed = removePrinter(name) && removed;
        return removed;
    }

    // Where the PDF printers put the files of their jobs.
    QString pdfFolder() const { return q(m_dir.file("pdf")); }

    // Runs a CUPS command against this cupsd; true when it succeeded.
    static bool tool(const QString& program, const QStringList& arguments) {
        QProcess p;
        p.start(program, arguments);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private:
    static bool listed(const QString& name, bool present) {
        return testsupport::waitUntil(
            [&] { return QPrinterInfo::availablePrinterNames().contains(name) == present; }, std::chrono::seconds(30));
    }
    static bool schedulerAnswers() {
        QProcess p;
        QProcessEnvironment english = QProcessEnvironment::systemEnvironment();
        english.insert("LC_ALL", "C.UTF-8");   // the answer is read in English whatever the desktop's language
        p.setProcessEnvironment(english);
        p.start("lpstat", {"-r"});
        return p.waitForFinished(30000) && p.readAllStandardOutput().startsWith("scheduler is running");
    }
    static QString q(const std::string& s) { return QString::fromStdString(s); }
    static std::string groupName() {
        const group* g = getgrgid(getegid());
        return g ? g->gr_name : std::to_string(getegid());
    }

    testsupport::TempDir m_dir{"dizuvoz-cupsd"};
    std::string m_socket;
    mutable QProcess m_cupsd;
    bool m_running = false;
};

}  // namespace analyser::ui::test
