#include "document/BackgroundWork.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <exception>
#include <memory>

void runInBackground(const std::function<void()> &work, const std::function<void()> &tick, int tickMs)
{
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception(); // handed back to the caller's thread below
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer timer;
    if (tick) {
        QObject::connect(&timer, &QTimer::timeout, &loop, [&tick] { tick(); });
        timer.start(tickMs);
    }
    thread->start();
    // The loop ends with the thread's finished signal; the thread may also have ended before the loop
    // began to listen, so it is asked directly too.
    if (!thread->isFinished())
        loop.exec(QEventLoop::AllEvents);
    timer.stop();
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}
