#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

// A second thread that runs one job at a time while the caller's thread
// does other work. It starts with the first job and is kept for the next:
// handing a job over costs far less than starting a thread for it.
class Worker
{
public:
    // Runs job on the worker; the job before must have been waited for.
    void start(std::function<void()> job);
    // Whether the job is still under way.
    bool busy();
    // Returns once the job is done, throwing what it threw.
    void wait();
    // The same for a caller that is already failing and must not leave the
    // job running over what it is about to free: what the job threw is lost.
    void waitQuietly() noexcept;

private:
    void run(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::function<void()> job_;
    bool busy_ = false;
    std::exception_ptr failure_;
    // Last, so that it is stopped and joined, after any job under way is
    // done, before the members above go.
    std::jthread thread_;
};
