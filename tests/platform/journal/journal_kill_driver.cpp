// Kills a process that is recording readings into a journal, again and again at random moments,
// and checks after each kill that the journal opens with every reading it finished intact.
//
//     journal_kill_driver FOLDER [KILLS] [SEED]
//
// The child records readings as fast as it can and reports each id once its transaction has
// committed. After the kill the driver opens the journal itself: every reported id must be there,
// and every entry in the file (reported or not, as the kill may land between the commit and the
// report) must be exactly the reading its number stands for. Exit 0 when all rounds pass. The
// run stops early after 45 seconds (a slow sanitizer build on a busy machine); it then passes
// when at least 100 rounds were done.

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "platform/journal/sqlite_journal_store.h"

namespace {

constexpr int cards_per_spread[4] = {10, 3, 1, 1};
constexpr std::time_t base_time = 1798000000;  // late 2026

// The reading that number `n` stands for; its time carries the number.
platform::JournalEntry reading_number(long long n) {
    platform::JournalEntry e;
    std::time_t t = base_time + static_cast<std::time_t>(n);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &tm);
    e.local_time = when;
    e.spread = static_cast<int>(n % 4);
    e.pile = static_cast<int>(n % 3);
    for (int k = 0; k < cards_per_spread[e.spread]; ++k)
        e.cards.push_back({k, static_cast<int>((n * 7 + k * 11) % 78), e.spread == 2 ? std::to_string(n % 3 - 1) : ""});
    return e;
}

long long number_of(const std::string& when) {
    std::tm tm{};
    if (!strptime(when.c_str(), "%Y-%m-%dT%H:%M:%S", &tm)) return -1;
    return static_cast<long long>(timegm(&tm) - base_time);
}

[[noreturn]] void record_forever(const std::string& path, long long first, int report_fd) {
    platform::SqliteJournalStore store(path);
    if (!store.is_available()) _exit(3);
    for (long long n = first;; ++n) {
        auto id = store.add(reading_number(n));
        if (!id) _exit(4);
        std::string line = std::to_string(*id) + "\n";
        if (write(report_fd, line.data(), line.size()) < 0) _exit(5);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: journal_kill_driver FOLDER [KILLS] [SEED]\n";
        return 2;
    }
    const std::string path = (std::filesystem::path(argv[1]) / "journal.sqlite3").string();
    const int kills = argc > 2 ? std::atoi(argv[2]) : 300;
    std::mt19937 random(argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1u);
    std::uniform_int_distribution<int> delay_us(0, 20000);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(45);
    constexpr int enough_rounds = 100;
    std::filesystem::create_directories(argv[1]);

    std::map<long long, bool> reported;
    long long killed_mid_run = 0;
    int round = 0;
    for (; round < kills && std::chrono::steady_clock::now() < deadline; ++round) {
        int fds[2];
        if (pipe(fds) != 0) return 2;
        pid_t child = fork();
        if (child < 0) return 2;
        if (child == 0) {
            close(fds[0]);
            record_forever(path, static_cast<long long>(round) * 100000, fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status)) {
            std::cerr << "round " << round << ": the recorder stopped by itself with " << WEXITSTATUS(status) << '\n';
            return 1;
        }
        killed_mid_run += WIFSIGNALED(status);
        std::string got;
        char buf[4096];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
        close(fds[0]);
        for (std::size_t at = 0, end; (end = got.find('\n', at)) != std::string::npos; at = end + 1)
            reported[std::stoll(got.substr(at, end - at))] = true;

        platform::SqliteJournalStore store(path);
        if (!store.is_available() || !store.kept_aside().empty()) {
            std::cerr << "round " << round << ": the journal does not open cleanly\n";
            return 1;
        }
        std::map<long long, bool> present;
        for (const platform::JournalEntry& e : store.entries()) {
            platform::JournalEntry expected = reading_number(number_of(e.local_time));
            expected.id = e.id;
            expected.uid = e.uid;  // made by the store
            if (e.uid.size() != 36) {
                std::cerr << "round " << round << ": entry " << e.id << " has no identity\n";
                return 1;
            }
            if (!(e == expected)) {
                std::cerr << "round " << round << ": entry " << e.id << " is not the reading it was\n";
                return 1;
            }
            present[e.id] = true;
        }
        for (const auto& [id, _] : reported) {
            if (!present.count(id)) {
                std::cerr << "round " << round << ": the finished reading " << id << " is lost\n";
                return 1;
            }
        }
    }
    if (round < kills && round < enough_rounds) {
        std::cerr << "only " << round << " rounds in the time allowed\n";
        return 1;
    }
    std::cout << round << " kills (" << killed_mid_run << " by the signal), " << reported.size()
              << " finished readings, all intact\n";
    return 0;
}
