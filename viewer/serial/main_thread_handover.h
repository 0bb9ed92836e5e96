#pragma once
// Synchronous hand-over of calls from worker threads to the main thread.
//
// A worker thread queues a call with runSynchronously() and waits until the main thread
// has run it. The main thread runs queued calls from its event loop (when a Qt
// application exists, a queued call wakes it) or, while it waits for a worker itself,
// through serveUntil(): a main thread that blocks on a worker without serving would
// deadlock with a worker that waits on the main thread.
//
// A waiting worker gives up a call that has not started yet as soon as its cancel test
// turns true; whoever changes what the cancel test reads calls wake() afterwards.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace viewer {

class MainThreadHandOver {
public:
    // The constructing thread is the main thread. wakeQtLoop: queue a wake-up into the Qt
    // application's event loop for every queued call (the process-wide instance does).
    explicit MainThreadHandOver(bool wakeQtLoop = false);
    ~MainThreadHandOver();
    MainThreadHandOver(const MainThreadHandOver&) = delete;
    MainThreadHandOver& operator=(const MainThreadHandOver&) = delete;

    // The process-wide instance; its main thread is the first thread that asked for it
    // unless bindToCurrentThread() says otherwise.
    static MainThreadHandOver& global();

    void bindToCurrentThread();
    bool onMainThread() const;

    // Runs fn on the main thread and waits for it (runs it at once when called there).
    // Returns false, without running fn, when cancelled() turns true before fn started.
    bool runSynchronously(std::function<void()> fn, const std::function<bool()>& cancelled);

    // Wakes every waiter of this object so that it checks its condition again.
    void wake();

    // Main thread: runs every queued call.
    void serve();
    // Main thread: runs queued calls until done() is true (checked after every wake()).
    // With a deadline: returns false when it passes first.
    void serveUntil(const std::function<bool()>& done);
    bool serveUntil(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline);

private:
    struct Call {
        std::function<void()> fn;
        bool started = false;
        bool finished = false;
    };
    void signalMainThread();

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::shared_ptr<Call>> m_queue;
    unsigned long m_generation = 0;    // bumped by wake() and by every queued call
    std::thread::id m_mainThread;
    bool m_wakeQtLoop;
};

}  // namespace viewer
