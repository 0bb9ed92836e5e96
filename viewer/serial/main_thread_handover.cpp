/*
 * Lets worker threads have functions run on one main thread, either waiting for them or not.
 * Waiting calls go through m_queue and are run by serve(); posted ones go through m_posted and are
 * run by serveEventLoop(), which the eventfd's notifier calls. The mutex guards both queues, the
 * generation counter and each call's flags, and is released whenever a queued function or a
 * caller's test runs. A waiter reads the generation before testing its condition, so a change
 * during the test ends its sleep.
 */
#include "viewer/serial/main_thread_handover.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

namespace viewer {

MainThreadHandOver::MainThreadHandOver(bool wakeQtLoop)
    : m_mainThread(std::this_thread::get_id()), m_wakeQtLoop(wakeQtLoop) {}

MainThreadHandOver::~MainThreadHandOver() {
    // The notifier goes before the descriptor it watches. Its QPointer is null if the application
    // object has already deleted it, so it is not freed twice.
    delete m_notifier.data();
    if (m_wakeFd >= 0) ::close(m_wakeFd);
}

MainThreadHandOver& MainThreadHandOver::global() {
    static MainThreadHandOver instance(true);
    return instance;
}

void MainThreadHandOver::bindToCurrentThread() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mainThread = std::this_thread::get_id();
    }
    QCoreApplication* app = QCoreApplication::instance();
    // A living notifier is kept. Once its application has deleted it the pointer is null, and a
    // later call can make a new one on the same eventfd.
    if (!m_wakeQtLoop || !app || m_notifier) return;
    if (m_wakeFd < 0) m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd < 0) return;
    auto* notifier = new QSocketNotifier(m_wakeFd, QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this] {
        uint64_t count;
        // Reading sets the eventfd's counter back to zero; left unread, it would keep activating
        // the notifier. Several signals may merge into one activation, so both queues are drained.
        [[maybe_unused]] ssize_t r = ::read(m_wakeFd, &count, sizeof count);
        serveEventLoop();
    });
    m_notifier = notifier;
    m_wakeTarget = m_wakeFd;
}

bool MainThreadHandOver::onMainThread() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mainThread == std::this_thread::get_id();
}

void MainThreadHandOver::signalMainThread() {
    const int fd = m_wakeTarget.load();
    if (fd < 0) return;
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t r = ::write(fd, &one, sizeof one);
}

void MainThreadHandOver::post(std::function<void()> fn, const void* owner) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_posted.push_back({std::move(fn), owner});
    }
    signalMainThread();
}

void MainThreadHandOver::discardPosted(const void* owner) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_posted.begin(); it != m_posted.end();)
        it = it->owner == owner ? m_posted.erase(it) : it + 1;
}

void MainThreadHandOver::serveEventLoop() {
    serve();
    for (;;) {
        Posted next;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_posted.empty()) return;
            next = std::move(m_posted.front());
            m_posted.pop_front();
        }
        next.fn();
        // Waiting workers get their turn after each posted function, not after the whole backlog.
        serve();
    }
}

bool MainThreadHandOver::runSynchronously(std::function<void()> fn,
                                          const std::function<bool()>& cancelled) {
    // Queuing here would deadlock, since the main thread would wait for itself.
    if (onMainThread()) {
        fn();
        return true;
    }
    auto call = std::make_shared<Call>();
    call->fn = std::move(fn);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(call);
        ++m_generation;
    }
    m_cv.notify_all();
    signalMainThread();

    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (call->finished) return true;
        // Taken before the cancel test: a wake() that follows a change the test has
        // just missed still ends the wait below.
        const unsigned long seen = m_generation;
        if (!call->started) {
            lock.unlock();
            const bool giveUp = cancelled && cancelled();
            lock.lock();
            // The main thread may have started the call while the lock was released; once started,
            // it is waited for even if cancelled.
            if (giveUp && !call->started) {
                for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
                    if (*it == call) {
                        m_queue.erase(it);
                        break;
                    }
                }
                return false;
            }
            if (call->finished) return true;
        }
        m_cv.wait(lock, [&] { return call->finished || m_generation != seen; });
    }
}

void MainThreadHandOver::wake() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_generation;
    }
    m_cv.notify_all();
}

void MainThreadHandOver::serve() {
    for (;;) {
        std::shared_ptr<Call> call;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_queue.empty()) return;
            call = m_queue.front();
            m_queue.pop_front();
            // Set under the same lock that removes the call from the queue, so a caller giving up
            // sees it either queued or started.
            call->started = true;
        }
        call->fn();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            call->finished = true;
            ++m_generation;
        }
        m_cv.notify_all();
    }
}

void MainThreadHandOver::serveUntil(const std::function<bool()>& done) {
    serveUntil(done, std::chrono::steady_clock::time_point::max());
}

bool MainThreadHandOver::serveUntil(const std::function<bool()>& done,
                                    std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        unsigned long seen;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            seen = m_generation;
        }
        serve();
        if (done()) return true;
        std::unique_lock<std::mutex> lock(m_mutex);
        // A call queued after serve() returned, or a wake() during done(), makes this true at once
        // instead of being slept through.
        auto changed = [&] { return m_generation != seen || !m_queue.empty(); };
        if (deadline == std::chrono::steady_clock::time_point::max()) {
            m_cv.wait(lock, changed);
        } else if (!m_cv.wait_until(lock, deadline, changed)) {
            lock.unlock();
            // One last round, so that work finished right at the deadline still counts.
            serve();
            return done();
        }
    }
}

}  // namespace viewer
