/*
 * Holds the user's manual as one HTML string and shows it in a scrolling, read-only browser inside
 * a dialog. The main window creates the dialog at the first press of its Help button and shows the
 * same one again after that. The text is fixed at build time and reads nothing from the running
 * program, so a change of behaviour elsewhere must be carried into it by hand.
 */
#include "uploader/ui/help_window.h"

#include <QTextBrowser>
#include <QVBoxLayout>

namespace uploader::ui {

// The raw string ends at the first closing parenthesis followed directly by a double quote, so the
// text must not contain that pair; quotes alone need no escape. Line breaks count as spaces in
// HTML, while a literal angle bracket or ampersand has to be written as an entity. Section and
// value names in the settings table must match the keys that TForm1 passes to the settings: File
// with LastFlashFileName, for example, is written when a file is chosen. The limit COM1 to COM6
// likewise follows the six port buttons.
const char* const kHelpText = R"(<h2>Viverav &mdash; AVR serial bootloader uploader</h2>
<p>Viverav programs an AVR microcontroller through the serial bootloader that resides in the chip.
It reads an Intel HEX file for the flash memory and one for the EEPROM, waits for the target to
announce itself on the serial line, and then answers the target's requests page by page. Every step
is written to the message list; the status line and the progress bar show where programming stands.</p>

<h3>Programming a target</h3>
<ol>
<li>Choose the flash file with the <b>Open</b> button of the first box, and the EEPROM file
(<i>.hex</i> or <i>.eep</i>) with the second. The files are read again each time the target starts
a phase, so a rebuilt file is used without choosing it again.</li>
<li>Choose the port (<b>Comm1</b> to <b>Comm6</b>) and the speed of the bootloader.</li>
<li>Tick <b>EEprom Programing</b> to program the EEPROM too; when it is not ticked the target is
told that there is no EEPROM data.</li>
<li>Tick the boot lock bits to be programmed (a ticked bit is programmed, that is, 0).</li>
<li>Reset the target. With <b>BootLoad on Reset</b> ticked, its announcement starts programming:
the target describes itself (device, page size, boot size, flash and EEPROM size), and each flash
page, each EEPROM byte present in the file and the lock bits are sent when it asks for them.
A page that the target asks for again is repeated; at the fourth repeat programming is aborted.</li>
</ol>
<p>Only the bytes of the file are programmed: flash pages from address 0 up to the last address of
the file (bytes the file leaves out are sent as FF), and exactly the EEPROM bytes the file holds.
Flash files may hold at most 128 KiB, EEPROM files at most 4 KiB: a record beyond that stops the
load with an "Out Of Range" message; a bad checksum or a broken line stops it with a message naming
the line. A file that ends without its end record (a file cut short, for instance a copy that broke
off) is refused too, so that half a firmware is never programmed: the message list names its last
line and the status line reads "Flash File Incomplete... No End Record!" (or "EEprom File ...").
A flash image larger than the target's flash less its boot section is refused before the
first page, with both sizes in the message list and the status line. A target that disappears in
the middle of programming ends the run as failed.</p>

<h3>Monitor</h3>
<p>The <b>Monitor</b> button opens a terminal on the same port: what you type is sent, and the
printable characters that the target sends are shown on the left. It keeps the newest 10,000
lines; a line longer than 256 characters goes on in the next one.</p>

<h3>Ports</h3>
<p>Ports keep the names COM1, COM2, ... The program numbers the serial devices of this computer:
USB adapters (ttyUSB, ttyACM), built-in ports (ttyS<i>k</i> becomes COM<i>k</i>+1 when free) and every
path listed, separated by colons, in the environment variable <b>EXTRA_SERIAL_PORTS</b>. A device
keeps its number once you have used it. The numbers of devices that were unplugged go to new ones
when you choose a port, so a new adapter always gets one of COM1 to COM6. If a port cannot be
opened, the message says why (for instance that your user is not in the <i>dialout</i> group, or
that another program holds the port). The speed can be chosen before any port; it is used when a
port is opened.</p>

<h3>Settings</h3>
<p>Every choice is stored at once in the settings of the user (on Linux the file
<i>~/.config/Vovira/Viverav.conf</i>):</p>
<table border="1" cellpadding="3" cellspacing="0">
<tr><th>Section</th><th>Value</th><th>Content</th></tr>
<tr><td>File</td><td>LastFlashFileName, LastEEpromFileName</td><td>the chosen files</td></tr>
<tr><td>Comm</td><td>CommPort, CommSpeed</td><td>the last port opened (COM1 to COM6) and the speed</td></tr>
<tr><td>EEprom</td><td>EEprom</td><td>ENABLE or DISABLE</td></tr>
<tr><td>LockBit</td><td>BLB01, BLB02, BLB11, BLB12</td><td>true or false</td></tr>
<tr><td>Wirefold</td><td>Wirefold, NodeID</td><td>ENABLE shows the node buttons; the last node id</td></tr>
<tr><td>Startup</td><td>Version</td><td>the version that ran last</td></tr>
<tr><td>Serial Devices</td><td>COM<i>n</i></td><td>the device path behind each port you chose</td></tr>
</table>
<p>"BootLoad on Reset" is not stored: it is ticked at every start.</p>
)";

// The dialog is opened with show, not exec, so the user can read it while programming goes on.
// Closing it only hides it, as nothing here asks for deletion on close; the parent deletes it in
// the end.
HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("HelpWindow");
    setWindowTitle("Viverav Help");
    // This is only the starting size: unlike the main and About windows, this one can be resized,
    // and the layout stretches the browser with it.
    resize(560, 620);
    auto* layout = new QVBoxLayout(this);
    auto* browser = new QTextBrowser;
    browser->setObjectName("HelpText");
    // setHtml parses the markup; setPlainText would show the tags themselves.
    browser->setHtml(kHelpText);
    // Adding the browser to the layout makes it a child of the dialog, which then owns it.
    layout->addWidget(browser);
}

}  // namespace uploader::ui
