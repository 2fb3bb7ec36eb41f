#include "present/background_run.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <exception>
#include <memory>

#include "present/input_blocker.h"

namespace tallix {

BackgroundRun::~BackgroundRun() { StopAndWait(); }

void BackgroundRun::Exec(std::function<void()> work, const std::function<void()>& tick,
                         std::chrono::milliseconds interval) {
    if (thread_) return;
    stop_.Clear();
    QEventLoop loop;
    // An exception must not leave the thread (that aborts the program): it is thrown again here.
    std::exception_ptr failure;
    std::atomic<bool> returned{false};
    const std::unique_ptr<QThread> thread(
        QThread::create([&failure, &returned, work = std::move(work)] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            returned = true;
        }));
    // Emitted on the worker's thread, so the loop hears of it through its own event queue.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    QTimer timer;
    timer.setInterval(interval);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&tick] {
        if (tick) tick();
    });
    UserInputBlocker blocker(QCoreApplication::instance());
    thread_ = thread.get();
    thread->start();
    timer.start();
    loop.exec();
    // The loop also ends when the application quits: the work must not outlive this call.
    // (The thread may still be winding down after the work returned: that needs no stop.)
    if (!returned) stop_.Request();
    thread->wait();
    thread_ = nullptr;
    if (failure) std::rethrow_exception(failure);
}

void BackgroundRun::StopAndWait() {
    if (!thread_) return;
    stop_.Request();
    thread_->wait();
}

}  // namespace tallix
