#include "viewer/serial/main_thread_handover.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace viewer {

MainThreadHandOver::MainThreadHandOver(bool wakeQtLoop)
    : m_mainThread(std::this_thread::get_id()), m_wakeQtLoop(wakeQtLoop) {}

MainThreadHandOver::~MainThreadHandOver() = default;

MainThreadHandOver& MainThreadHandOver::global() {
    static MainThreadHandOver instance(true);
    return instance;
}

void MainThreadHandOver::bindToCurrentThread() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mainThread = std::this_thread::get_id();
}

bool MainThreadHandOver::onMainThread() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mainThread == std::this_thread::get_id();
}

void MainThreadHandOver::signalMainThread() {
    if (!m_wakeQtLoop) return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // Served from the application's event loop; the instance lives as long as the process.
    QMetaObject::invokeMethod(app, [this] { serve(); }, Qt::QueuedConnection);
}

bool MainThreadHandOver::runSynchronously(std::function<void()> fn,
                                          const std::function<bool()>& cancelled) {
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
        if (!call->started) {
            lock.unlock();
            const bool giveUp = cancelled && cancelled();
            lock.lock();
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
        const unsigned long seen = m_generation;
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
        auto changed = [&] { return m_generation != seen || !m_queue.empty(); };
        if (deadline == std::chrono::steady_clock::time_point::max()) {
            m_cv.wait(lock, changed);
        } else if (!m_cv.wait_until(lock, deadline, changed)) {
            lock.unlock();
            serve();
            return done();
        }
    }
}

}  // namespace viewer
