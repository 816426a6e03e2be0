// A process killed in the middle of inserts and removes (or of completing a change an earlier
// kill left) leaves the record file, once opened again, as it was before the operation it
// was in or as that operation leaves it: never a record lost, twice, or made of two. The
// file is checked byte for byte against a model of the layout.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/scratch_dir.h"
#include "waddb/record_file.h"

namespace {

constexpr int K = 8;
constexpr int D = 176;  // the WAD database's sizes
constexpr int kSize = K + 1 + D;
constexpr const char* kPath = "KILLED.WDB";

using Bytes = std::vector<uint8_t>;

struct Op {
    bool insert;
    uint8_t record[kSize];  // key (zero after its NUL) and data
};

// Keys repeat, so equal keys and their order are checked too; the data names the operation,
// so a record made of two shows.
Op MakeOp(std::mt19937& random, uint32_t serial) {
    Op op{};
    op.insert = random() % 2 == 0;
    std::snprintf(reinterpret_cast<char*>(op.record), K + 1, "K%04u", unsigned(random() % 800));
    for (int i = 0; i < D; ++i) {
        op.record[K + 1 + i] = uint8_t((serial >> (8 * (i % 4))) + i / 4);
    }
    return op;
}

// The file as the layout says an operation leaves it, worked on its bytes.
struct Model {
    Bytes file;
    int32_t count;

    size_t Offset(int32_t i) const { return kRecordFileHeaderSize + size_t(i) * kSize; }
    const char* KeyAt(int32_t i) const { return reinterpret_cast<const char*>(&file[Offset(i)]); }

    void Apply(const Op& op) {
        const char* key = reinterpret_cast<const char*>(op.record);
        if (op.insert) {
            int32_t at = 0;
            while (at < count && std::strcmp(KeyAt(at), key) <= 0) {
                ++at;
            }
            Bytes moved(file.begin() + Offset(at), file.begin() + Offset(count));
            file.resize(std::max(file.size(), Offset(count + 1)));
            std::memcpy(&file[Offset(at)], op.record, kSize);
            std::copy(moved.begin(), moved.end(), file.begin() + Offset(at + 1));
            ++count;
            return;
        }
        int32_t at = 0;
        while (at < count && std::strcmp(KeyAt(at), key) != 0) {
            ++at;
        }
        if (at == count) {
            return;
        }
        std::copy(file.begin() + Offset(at + 1), file.begin() + Offset(count),
                  file.begin() + Offset(at));
        file[Offset(count - 1)] = 0;  // the last slot keeps its bytes but is free
        --count;
    }
};

// The magic of one of the journal's two slots says a change in it is not yet done.
bool JournalHoldsAChange(const char* path) {
    const Bytes journal = ReadAll(path);
    for (size_t slot : {size_t(0), size_t(40 + 2 * kSize + 65536)}) {
        if (journal.size() >= slot + 4 && std::memcmp(&journal[slot], "KJ94", 4) == 0) {
            return true;
        }
    }
    return false;
}

// Runs `ops` on the file in a child until `sig` ends it `delay` after its start; the
// number of operations the child said it had finished.
size_t RunAndKill(const std::vector<Op>& ops, int sig, std::chrono::microseconds delay) {
    int done[2];
    if (pipe(done) != 0) {
        return 0;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(done[0]);
        signal(SIGTERM, SIG_DFL);
        RecordFile* f = RecordFile::Open(kPath, K, D);
        if (f == nullptr) {
            _exit(3);
        }
        for (const Op& op : ops) {
            const char* key = reinterpret_cast<const char*>(op.record);
            if (op.insert) {
                RecordFile::Insert(f, key, op.record + K + 1);
            } else {
                RecordFile::Remove(f, key);
            }
            // One byte per operation back: the next one begins only after it is sent.
            if (write(done[1], "x", 1) != 1) {
                _exit(4);
            }
        }
        _exit(0);
    }
    close(done[1]);
    std::this_thread::sleep_for(delay);
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    size_t finished = 0;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(done[0], buffer, sizeof buffer)) > 0) {
        finished += size_t(got);
    }
    close(done[0]);
    return finished;
}

TEST(WaddbRecordFileKill, AKilledInsertOrRemoveLeavesTheFileBeforeOrAfterIt) {
    ScratchDir dir("record-file-kill");
    std::mt19937 random(20270102);
    uint32_t serial = 0;

    // 3,000 records: every operation moves hundreds of kilobytes, so kills land inside.
    Model model;
    Bytes records;
    for (int i = 0; i < 3000; ++i) {
        Op op = MakeOp(random, ++serial);
        records.insert(records.end(), op.record, op.record + kSize);
    }
    RecordFile* f = RecordFile::Build(kPath, K, D, records.data(), 3000);
    ASSERT_NE(f, nullptr);
    RecordFile::Close(f);
    model.file = ReadAll(kPath);
    model.count = 3000;

    int interrupted = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (int round = 0; round < 120 && std::chrono::steady_clock::now() < deadline; ++round) {
        std::vector<Op> ops;
        for (int i = 0; i < 400; ++i) {
            ops.push_back(MakeOp(random, ++serial));
        }
        const int signal = round % 2 == 0 ? SIGKILL : SIGTERM;
        const auto delay = std::chrono::microseconds(200 + random() % 8000);
        const size_t finished = RunAndKill(ops, signal, delay);
        ASSERT_LT(finished, ops.size()) << "the child finished before the kill";
        for (size_t i = 0; i < finished; ++i) {
            model.Apply(ops[i]);
        }
        Model after = model;
        after.Apply(ops[finished]);

        if (JournalHoldsAChange("KILLED.WD$")) {
            ++interrupted;
        }
        // The open of a copy completes or drops what the kill left; the file itself goes as
        // it is to the next child, whose own open may be killed in turn.
        WriteAll("CHECK.WDB", ReadAll(kPath));
        WriteAll("CHECK.WD$", ReadAll("KILLED.WD$"));
        f = RecordFile::Open("CHECK.WDB", K, D);
        ASSERT_NE(f, nullptr) << "round " << round;
        const int32_t count = RecordFile::Count(f);
        RecordFile::Close(f);
        EXPECT_FALSE(JournalHoldsAChange("CHECK.WD$")) << "round " << round << ": still a change";
        const Bytes now = ReadAll("CHECK.WDB");
        if (now == after.file) {
            model = after;
        } else if (now != model.file) {
            FAIL() << "round " << round << " (signal " << signal << ", " << finished
                   << " operations done): the file is neither before nor after operation "
                   << finished << " (" << (ops[finished].insert ? "insert " : "remove ")
                   << reinterpret_cast<const char*>(ops[finished].record) << ")";
        }
        EXPECT_EQ(count, model.count) << "round " << round;
    }
    // Not a check: how many kills met a change (or its completion) under way.
    RecordProperty("kills_during_a_change", interrupted);
}

}  // namespace
