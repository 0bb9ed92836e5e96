/*
 * Runs a two-pane terminal whose bytes leave through the sender given at construction and arrive
 * through showReceived. A key press is turned into bytes, and a byte is echoed on the output side
 * only after its send has returned without an error. Received bytes pass through terminalText and
 * are split into lines for the input side. Both directions end in echo and insertAtCaret, which
 * hold the rules for what is shown and where lines break.
 */
#include "uploader/ui/monitor_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/dialogs/message_hook.h"
#include "platform/serial/serial_port.h"
#include "uploader/core/terminal_text.h"

namespace uploader::ui {

namespace {

QPlainTextEdit* memo(const char* name) {
    auto* m = new QPlainTextEdit;
    m->setObjectName(name);
    m->setReadOnly(true);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setMaximumBlockCount(TForm3::kMaxLines);  // the oldest lines go first
    // The window takes every key itself (the keys go to the port, not to the memos).
    m->setFocusPolicy(Qt::NoFocus);
    return m;
}

}  // namespace

TForm3::TForm3(std::function<void(char)> send, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_send(std::move(send)) {
    setObjectName("Form3");
    setWindowTitle("Monitor");
    setFixedSize(473, 327);
    setFocusPolicy(Qt::StrongFocus);

    auto* grid = new QGridLayout(this);
    auto* input = new QGroupBox("Input");
    input->setObjectName("Input");
    auto* inputBox = new QVBoxLayout(input);
    InputChar = memo("InputChar");
    inputBox->addWidget(InputChar);
    auto* output = new QGroupBox("Output");
    output->setObjectName("Output");
    auto* outputBox = new QVBoxLayout(output);
    OutputChar = memo("OutputChar");
    outputBox->addWidget(OutputChar);
    ClearInput = new QPushButton("Clear Input");
    ClearInput->setObjectName("ClearInput");
    // Without focus of its own a clicked button leaves the keyboard with the window, so typing
    // goes on and Space does not press the button.
    ClearInput->setFocusPolicy(Qt::NoFocus);
    ClearOuput = new QPushButton("Clear Output");
    ClearOuput->setObjectName("ClearOuput");
    ClearOuput->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(input, 0, 0);
    grid->addWidget(output, 0, 1);
    grid->addWidget(ClearInput, 1, 0);
    grid->addWidget(ClearOuput, 1, 1);
    connect(ClearInput, &QPushButton::clicked, this, &TForm3::ClearInputClick);
    connect(ClearOuput, &QPushButton::clicked, this, &TForm3::ClearOuputClick);
}

void TForm3::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setFocus();
}

void TForm3::keyPressEvent(QKeyEvent* event) {
    // Arrows and other keys without text send nothing, and a character above 0xFF is skipped
    // rather than cut down to a different byte.
    for (QChar c : event->text()) {
        // The port speaks bytes: Latin-1 characters go out as one byte each.
        if (c.unicode() <= 0xFF) FormKeyPress(static_cast<char>(c.unicode()));
    }
    QWidget::keyPressEvent(event);
}

void TForm3::FormKeyPress(char key) {
    try {
        m_send(key);
    } catch (const platform::SerialError& e) {
        platform::showMessage({platform::MessageKind::Plain, e.what(), platform::MessageButtons::Ok, "Viverav"});
        return;
    }
    echo(OutputChar, static_cast<std::uint8_t>(key));
}

void TForm3::showReceived(const std::string& bytes) {
    // One insertion per line: a flood must not lay the text out per byte.
    const std::string text = terminalText(bytes);
    std::size_t start = 0;
    // With "ab\ncd" the first pass inserts "ab" and a break, the second "cd" and no break; when no
    // '\n' is left, find returns npos and min turns it into the end of the text.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        insertAtCaret(InputChar, QString::fromLatin1(text.data() + start, static_cast<qsizetype>(end - start)));
        if (end < text.size()) echo(InputChar, '\r');
        start = end + 1;
    }
}

// At column 250 a 300-character piece goes in as 6, 256 and 38 characters, with a break before
// each of the last two.
void TForm3::insertAtCaret(QPlainTextEdit* memo, QStringView text) {
    if (text.isEmpty()) return;
    QTextCursor caret = memo->textCursor();
    while (!text.isEmpty()) {
        // Counted up to the caret: after a break the caret starts a line, so this ends.
        const int room = kMaxLineChars - caret.positionInBlock();
        if (room <= 0) {
            caret.insertBlock();
            continue;
        }
        const qsizetype n = std::min<qsizetype>(room, text.size());
        caret.insertText(text.first(n).toString());
        text = text.sliced(n);
    }
    memo->setTextCursor(caret);
}

// A byte such as 0x0A or 0xE9 matches neither branch and shows nothing, though on the output side
// it has already been sent.
void TForm3::echo(QPlainTextEdit* memo, std::uint8_t b) {
    if (b >= 0x20 && b <= 0x7E) {
        const QChar c(b);
        insertAtCaret(memo, QStringView(&c, 1));
    } else if (b == '\r') {
        // textCursor() returns a copy, and a click may have left the caret in mid-text, so the
        // break is made at the end and the moved caret handed back.
        QTextCursor end = memo->textCursor();
        end.movePosition(QTextCursor::End);
        end.insertBlock();
        memo->setTextCursor(end);
    }
}

void TForm3::ClearInputClick() { InputChar->clear(); }
void TForm3::ClearOuputClick() { OutputChar->clear(); }

}  // namespace uploader::ui
