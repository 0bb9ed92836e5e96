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
//
// Posted calls (post) are the asynchronous kind, like a posted window message: the worker
// does not wait, and only the event loop runs them, never serveUntil().
//
// In a Qt program the main thread's event loop is woken through an eventfd watched by a
// socket notifier on that thread, so no Qt object is touched from a worker thread and
// every piece of shared data passes this object's mutex.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <QObject>
#include <QPointer>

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

    // Binds to the calling thread; for the process-wide instance in a Qt program this
    // also makes the event-loop wake-up (call it on the GUI thread).
    void bindToCurrentThread();
    bool onMainThread() const;

    // Runs fn on the main thread and waits for it (runs it at once when called there).
    // Returns false, without running fn, when cancelled() turns true before fn started.
    bool runSynchronously(std::function<void()> fn, const std::function<bool()>& cancelled);

    // Wakes every waiter of this object so that it checks its condition again.
    void wake();

    // Queues fn for the main thread's event loop and returns at once. owner tags it so
    // that discardPosted(owner) can drop what is still queued when the owner goes away.
    void post(std::function<void()> fn, const void* owner);
    void discardPosted(const void* owner);
    // Main thread, from the event loop: hand-overs first, then posted calls.
    void serveEventLoop();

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
    struct Posted {
        std::function<void()> fn;
        const void* owner;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::shared_ptr<Call>> m_queue;
    unsigned long m_generation = 0;    // bumped by wake() and by every queued call
    std::thread::id m_mainThread;
    std::deque<Posted> m_posted;
    bool m_wakeQtLoop;
    int m_wakeFd = -1;               // eventfd read by the notifier on the main thread
    QPointer<QObject> m_notifier;    // owned by the application object; main thread only
    std::atomic<int> m_wakeTarget{-1};   // m_wakeFd once the notifier watches it
};

}  // namespace viewer
