#pragma once
// A print system of the test's own: a cupsd with its configuration, spool and socket in
// a temporary folder (no TCP port, so it never meets the machine's own cupsd), reached
// by this process through CUPS_SERVER, and stopped with the object. PDF printers print
// through cups-pdf, which writes each job as a PDF file into its output folder (the
// "Out" folder of the system's cups-pdf.conf, for the user who sends the job).
//
// cupsd runs its filters as user lp, which needs root: the caller checks runsAsRoot().
#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QStringList>
#include <chrono>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "testing/temp_dir.h"
#include "testing/wait_until.h"

namespace analyser::ui::test {

class PrivateCupsd {
public:
    static bool runsAsRoot() { return geteuid() == 0; }

    PrivateCupsd() {
        const std::string root = m_dir.path();
        chmod(root.c_str(), 0755);   // lp's filters read the spool and write the temporary files
        for (const char* sub : {"spool", "cache", "state", "log", "tmp"}) QDir().mkpath(q(m_dir.file(sub)));
        chmod(m_dir.file("tmp").c_str(), 01777);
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
                            "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nSystemGroup root\nUser lp\nGroup lp\n");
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
        return tool("lpadmin", {"-p", name, "-E", "-v", "cups-pdf:/", "-P", "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"}) &&
               listed(name, true);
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

    // Where cups-pdf puts the PDF files of this process's jobs.
    static QString pdfFolder() {
        QString out = "${HOME}/PDF";
        QFile conf("/etc/cups/cups-pdf.conf");
        if (conf.open(QIODevice::ReadOnly))
            for (const QByteArray& line : conf.readAll().split('\n'))
                if (line.startsWith("Out ")) out = QString::fromUtf8(line.mid(4)).trimmed();
        const passwd* user = getpwuid(geteuid());
        return out.replace("${HOME}", user ? QString::fromLocal8Bit(user->pw_dir) : QDir::homePath());
    }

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
        p.start("lpstat", {"-r"});
        return p.waitForFinished(30000) && p.readAllStandardOutput().startsWith("scheduler is running");
    }
    static QString q(const std::string& s) { return QString::fromStdString(s); }

    testsupport::TempDir m_dir{"dizuvoz-cupsd"};
    std::string m_socket;
    mutable QProcess m_cupsd;
    bool m_running = false;
};

}  // namespace analyser::ui::test
