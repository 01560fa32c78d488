// Writes lines through WriteLog so tests can watch the program log's start-up
// (switch file, level, rotation) in a fresh process.
//
//   zw_logwriter none              static initialisation only
//   zw_logwriter lines N THREADS   N lines in all, spread over THREADS threads
//   zw_logwriter long              one message longer than the buffer
//   zw_logwriter text              one message with percent signs and UTF-8
//   zw_logwriter kill N            N lines, then killed with SIGKILL at once
//   zw_logwriter writes            exits 1 where a line at level 1 is written, else 0
#include "WriteLog.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "none";
    if (mode == "lines" && argc > 3) {
        const int lines = std::atoi(argv[2]);
        const int threads = std::atoi(argv[3]);
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([t, lines, threads] {
                for (int i = t; i < lines; i += threads)
                    WriteLog(1, "[logwriter][thread %d] line %d of a test run with some text", t, i);
            });
        }
        for (std::thread &w : workers)
            w.join();
    } else if (mode == "long") {
        // 70 000 bytes of two-byte characters: the cut must not split one.
        std::string text;
        while (text.size() < 70000)
            text += "\xC3\xA9";
        WriteLog(1, "[logwriter]%s", text.c_str());
    } else if (mode == "kill" && argc > 2) {
        // No exit path runs: whatever the log still held in the process is lost.
        const int lines = std::atoi(argv[2]);
        for (int i = 0; i < lines; ++i)
            WriteLog(1, "[logwriter]line %d before the kill", i);
        std::raise(SIGKILL);
    } else if (mode == "writes") {
        return WriteLogWrites(1) ? 1 : 0;
    } else if (mode == "text") {
        WriteLog(1, "%s", "100% done %1 %2 %d %s caf\xC3\xA9 \xE2\x9C\x93");
    }
    return 0;
}
