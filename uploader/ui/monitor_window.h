#pragma once
// The Monitor window: a small terminal on the uploader's port. Every character typed
// while it is active goes to the port; printable ones (and Enter, as a new line) are shown
// on the right. What the target sends is shown on the left by the main window's handler.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

class QPlainTextEdit;
class QPushButton;

namespace uploader::ui {

class TForm3 : public QWidget {
    Q_OBJECT
public:
    // What each memo keeps: the newest kMaxLines lines, so that days of a chatty target
    // cannot grow memory without end. A line that never ends (a target that ends its lines
    // with LF, which is not shown) goes on in a new line after kMaxLineChars characters: the
    // memo wraps long lines anyway, and neither memory nor the layout of one line grows.
    static constexpr int kMaxLines = 10000;
    static constexpr int kMaxLineChars = 256;

    // send: writes one character to the port; throws platform::SerialError on failure.
    explicit TForm3(std::function<void(char)> send, QWidget* parent = nullptr);

    void FormKeyPress(char key);
    void showReceived(const std::string& bytes);  // bytes from the target, shown by the same rule

public slots:
    void ClearInputClick();
    void ClearOuputClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static void echo(QPlainTextEdit* memo, std::uint8_t b);
    static void insertAtCaret(QPlainTextEdit* memo, QStringView text);

    std::function<void(char)> m_send;
    QPlainTextEdit* InputChar = nullptr;
    QPlainTextEdit* OutputChar = nullptr;
    QPushButton* ClearInput = nullptr;
    QPushButton* ClearOuput = nullptr;
};

}  // namespace uploader::ui
