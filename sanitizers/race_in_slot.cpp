// Races on purpose: a thread of ours writes a member of a QObject that Qt's event loop
// reads in a slot. Run under ThreadSanitizer with the project's suppressions, it must
// still be reported: the suppressions may hide Qt's own hand-overs, never our races.
#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <thread>

namespace {

class Counter : public QObject {
public:
    int count = 0;
    void show() const { std::printf("count %d\n", count); }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Counter counter;
    std::thread writer([&] {
        for (int i = 0; i < 100000; ++i) ++counter.count;
    });
    QTimer::singleShot(0, &counter, [&] { counter.show(); });
    QTimer::singleShot(0, &app, [&] { app.quit(); });
    app.exec();
    writer.join();
    return 0;
}
