#include "uploader/ui/monitor_window.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testing/qt_application.h"

using uploader::ui::TForm3;

namespace {

// The Monitor window as the main window feeds it: what arrived, in the slices the
// received-data handler reads.
class MonitorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::testApplication();
        monitor = std::make_unique<TForm3>([](char) {});
        monitor->show();
        // Cleared once, as a user may have done: the bound outlives a clear.
        monitor->findChild<QPushButton*>("ClearInput")->click();
    }
    void receive(const std::string& bytes) {
        const std::size_t slice = 4096;
        for (std::size_t i = 0; i < bytes.size(); i += slice) monitor->showReceived(bytes.substr(i, slice));
    }
    QPlainTextEdit* input() { return monitor->findChild<QPlainTextEdit*>("InputChar"); }

    std::unique_ptr<TForm3> monitor;
};

}  // namespace

TEST_F(MonitorWindow, KeepsTheNewestLinesOnly) {
    const int sent = TForm3::kMaxLines + 2000;
    std::string bytes;
    for (int i = 0; i < sent; ++i) bytes += "line " + std::to_string(i) + "\r\n";
    receive(bytes);
    // Each line ends with a CR, so the last line is empty: it counts among the lines kept.
    const QTextDocument* text = input()->document();
    ASSERT_EQ(text->blockCount(), TForm3::kMaxLines);
    EXPECT_EQ(text->firstBlock().text().toStdString(), "line " + std::to_string(sent - TForm3::kMaxLines + 1));
    EXPECT_EQ(text->lastBlock().previous().text().toStdString(), "line " + std::to_string(sent - 1));
    EXPECT_EQ(text->lastBlock().text(), "");

    // More keeps coming at the end, and the bound holds.
    receive("newest");
    EXPECT_EQ(text->blockCount(), TForm3::kMaxLines);
    EXPECT_EQ(text->lastBlock().text(), "newest");
}

// A target that ends its lines with LF only (not shown) never starts a new line: the text
// goes on in new lines of bounded length, and all of it is there, in order.
TEST_F(MonitorWindow, ALineThatNeverEndsIsContinuedOnNewLines) {
    std::string bytes, shown;
    for (int i = 0; shown.size() < 5 * TForm3::kMaxLineChars + 17; ++i) {
        const std::string line = "reading " + std::to_string(i) + " ok";
        bytes += line + "\n";
        shown += line;
    }
    receive(bytes);
    QString joined;
    for (QTextBlock b = input()->document()->firstBlock(); b.isValid(); b = b.next()) {
        EXPECT_LE(b.text().size(), TForm3::kMaxLineChars);
        joined += b.text();
    }
    EXPECT_EQ(joined.toStdString(), shown);
    EXPECT_EQ(input()->document()->blockCount(), 6);
}
