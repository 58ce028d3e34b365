// Background jobs: a result taken waits for its work; a job dropped unfinished costs its owner no
// wait, and its thread is still joined when the program asks for all of them.

#include "frontend/background_job.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

namespace {

TEST(BackgroundJob, ATakenResultWaitsAndADroppedJobIsStillJoinedAtTheEnd) {
    fe::BackgroundJob<int> job([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return 42;
    });
    EXPECT_TRUE(job.is_pending());
    EXPECT_EQ(job.take(), 42);
    EXPECT_FALSE(job.is_pending());

    auto finished = std::make_shared<std::atomic<int>>(0);
    auto release = std::make_shared<std::atomic<bool>>(false);
    {
        fe::BackgroundJob<int> dropped([finished, release] {
            while (!release->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            finished->fetch_add(1);
            return 0;
        });
    }  // dropped before its work is done: nothing waited here
    EXPECT_EQ(finished->load(), 0);
    std::thread releaser([release] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        release->store(true);
    });
    fe::BackgroundJobs::join_all();  // returns only once the dropped job's thread has ended
    EXPECT_EQ(finished->load(), 1) << "join_all returned before the dropped job's thread ended";
    releaser.join();
}

}  // namespace
