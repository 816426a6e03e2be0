#include "waddb/record_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/hostile_fs.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr int K = 5;
constexpr int D = 3;
// The key takes K + 1 bytes because its NUL is stored too, so a record here is 5 + 1 + 3 = 9 bytes
// and record i starts at 16 + 9 * i.
constexpr int kSize = K + 1 + D;

using Bytes = std::vector<uint8_t>;

// A header built by hand from the layout, not through the code under test.
Bytes Header(uint16_t k, uint16_t d) {
    // Both sizes are stored low byte first: Header(100, 1000) puts 100, 0 and then 0xE8, 0x03 at
    // offsets 6 to 9. Record 0 begins right after these 16 bytes.
    return {'K',
            'F',
            '9',
            '4',
            1,
            0,
            uint8_t(k & 0xFF),
            uint8_t(k >> 8),
            uint8_t(d & 0xFF),
            uint8_t(d >> 8),
            0,
            0,
            0,
            0,
            0,
            0};
}

// One record of the small test geometry: key padded with `pad`, then data.
void AppendRecord(Bytes& file, const char* key, const char* data, uint8_t pad = 0) {
    // `key` may have at most K characters, or no NUL is written, and `data` must supply D bytes,
    // as its length is not looked at. "BE" with pad 0x77 becomes B, E, 0, 0x77, 0x77, 0x77.
    size_t n = std::strlen(key);
    for (int i = 0; i < K + 1; ++i) {
        file.push_back(i < int(n) ? uint8_t(key[i]) : (i == int(n) ? 0 : pad));
    }
    for (int i = 0; i < D; ++i) {
        file.push_back(uint8_t(data[i]));
    }
}

struct Key {
    char b[K + 1] = {};
    // strncpy stops after K characters and b starts zeroed, so the last byte stays NUL even for a
    // full-length key such as "AAAAA".
    explicit Key(const char* s) { std::strncpy(b, s, K); }
};

// Reads the keys alone by passing null for the data. The walk leaves the position behind the last
// record, so a caller that needs another position must set it again.
std::vector<std::string> Keys(RecordFile* f) {
    std::vector<std::string> keys;
    char key[K + 1];
    RecordFile::Rewind(f);
    while (RecordFile::ReadNext(f, key, nullptr)) {
        keys.push_back(key);
    }
    return keys;
}

using WaddbRecordFile = ScratchDirTest;

TEST_F(WaddbRecordFile, NewFileIsHeaderOnlyAndOpensEmpty) {
    RecordFile* f = RecordFile::Create("T.DB", 40, 130);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->recordSize, 171);
    RecordFile::Close(f);
    EXPECT_EQ(ReadAll("T.DB"), Header(40, 130));

    f = RecordFile::Open("T.DB", 40, 130);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(RecordFile::Count(f), 0);
    EXPECT_EQ(f->keyLength, 40);
    EXPECT_EQ(f->dataLength, 130);
    RecordFile::Close(f);
    RecordFile::Close(nullptr);

    EXPECT_EQ(RecordFile::Create("U.DB", 101, 10), nullptr);
    EXPECT_EQ(RecordFile::Create("U.DB", 100, 65535), nullptr);  // record would not fit 16 bits
}

TEST_F(WaddbRecordFile, InsertKeepsKeyOrderAndPutsEqualKeysLast) {
    struct Case {
        std::vector<const char*> inserted;
        std::vector<std::string> stored;
    };
    const Case cases[] = {
        {{"B", "A", "C"}, {"A", "B", "C"}},
        {{"ZZ", "Z", "AAAAA", "a"}, {"AAAAA", "Z", "ZZ", "a"}},  // no case folding
        {{"M", "M", "A", "M"}, {"A", "M", "M", "M"}},
    };
    for (const Case& c : cases) {
        RecordFile* f = RecordFile::Create("T.DB", K, D);
        ASSERT_NE(f, nullptr);
        char tag = '0';
        for (const char* k : c.inserted) {
            uint8_t data[D] = {uint8_t(tag++), 0, 0};
            ASSERT_EQ(RecordFile::Insert(f, Key(k).b, data), 1);
        }
        EXPECT_EQ(Keys(f), c.stored);
        RecordFile::Close(f);
    }
}

TEST_F(WaddbRecordFile, DuplicateGoesAfterAndFindReturnsTheOlder) {
    RecordFile* f = RecordFile::Create("T.DB", K, D);
    const uint8_t older[D] = {1, 1, 1}, newer[D] = {2, 2, 2}, other[D] = {3, 3, 3};
    RecordFile::Insert(f, Key("DUP").b, older);
    RecordFile::Insert(f, Key("ZED").b, other);
    RecordFile::Insert(f, Key("DUP").b, newer);
    EXPECT_EQ(f->position, 1);  // left at the new record

    ASSERT_EQ(RecordFile::Find(f, Key("DUP").b), 1);
    EXPECT_EQ(f->position, 0);
    char key[K + 1];
    uint8_t data[D];
    ASSERT_EQ(RecordFile::ReadNext(f, key, data), 1);
    EXPECT_EQ(0, std::memcmp(data, older, D));
    ASSERT_EQ(RecordFile::ReadNext(f, key, data), 1);
    EXPECT_EQ(0, std::memcmp(data, newer, D));

    EXPECT_EQ(RecordFile::Find(f, Key("NONE").b), 0);
    EXPECT_EQ(f->position, 3);
    RecordFile::Close(f);
}

TEST_F(WaddbRecordFile, RemovingTheOnlyRecordLeavesAFreeSlotThatIsReused) {
    RecordFile* f = RecordFile::Create("T.DB", K, D);
    const uint8_t a[D] = {'a', 'a', 'a'}, b[D] = {'b', 'b', 'b'};
    RecordFile::Insert(f, Key("ONE").b, a);
    EXPECT_EQ(RecordFile::Remove(f, Key("ONE").b), 1);
    EXPECT_EQ(RecordFile::Remove(f, Key("ONE").b), 0);
    EXPECT_EQ(RecordFile::Count(f), 0);
    RecordFile::Close(f);

    Bytes expected = Header(K, D);
    AppendRecord(expected, "ONE", "aaa");
    expected[16] = 0;  // only the first key byte marks the slot free
    EXPECT_EQ(ReadAll("T.DB"), expected);

    f = RecordFile::Open("T.DB", K, D);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(RecordFile::Count(f), 0);
    RecordFile::Insert(f, Key("TWO").b, b);
    RecordFile::Close(f);
    expected = Header(K, D);
    AppendRecord(expected, "TWO", "bbb");
    EXPECT_EQ(ReadAll("T.DB"), expected);
}

TEST_F(WaddbRecordFile, RemoveMovesLaterRecordsDown) {
    Bytes file = Header(K, D);
    AppendRecord(file, "A", "111");
    AppendRecord(file, "B", "222");
    AppendRecord(file, "C", "333");
    WriteAll("T.DB", file);

    RecordFile* f = RecordFile::Open("T.DB", K, D);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(RecordFile::Remove(f, Key("A").b), 1);
    EXPECT_EQ(RecordFile::Count(f), 2);
    RecordFile::Close(f);

    Bytes expected = Header(K, D);
    AppendRecord(expected, "B", "222");
    AppendRecord(expected, "C", "333");
    AppendRecord(expected, "C", "333");
    expected[16 + 2 * kSize] = 0;
    EXPECT_EQ(ReadAll("T.DB"), expected);
}

// Files written byte by byte from the layout: counting, reading and an insertion that must
// produce exactly the bytes the layout prescribes, padding bytes after the NUL included.
TEST_F(WaddbRecordFile, RoundTripWithHandWrittenFiles) {
    Bytes file = Header(K, D);
    AppendRecord(file, "ALPHA", "xyz");
    AppendRecord(file, "GAMMA", "ghi", 0xEE);
    AppendRecord(file, "", "old", 0x55);  // two free slots at the end
    AppendRecord(file, "", "old", 0x55);
    WriteAll("T.DB", file);

    RecordFile* f = RecordFile::Open("T.DB", K, D);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(RecordFile::Count(f), 2);
    char key[K + 1];
    uint8_t data[D];
    ASSERT_EQ(RecordFile::ReadAt(f, 1, key, data), 1);
    EXPECT_STREQ(key, "GAMMA");
    EXPECT_EQ(0, std::memcmp(data, "ghi", D));

    char beta[K + 1] = {'B', 'E', 0, 0x77, 0x77, 0x77};  // caller's bytes after the NUL kept
    const uint8_t bdata[D] = {'b', 'e', 't'};
    ASSERT_EQ(RecordFile::Insert(f, beta, bdata), 1);
    EXPECT_EQ(f->position, 1);
    RecordFile::Close(f);

    Bytes expected = Header(K, D);
    AppendRecord(expected, "ALPHA", "xyz");
    AppendRecord(expected, "BE", "bet", 0x77);
    AppendRecord(expected, "GAMMA", "ghi", 0xEE);
    AppendRecord(expected, "", "old", 0x55);
    EXPECT_EQ(ReadAll("T.DB"), expected);
}

TEST_F(WaddbRecordFile, PartialRecordAtTheEndIsNotCounted) {
    Bytes file = Header(K, D);
    AppendRecord(file, "A", "111");
    AppendRecord(file, "B", "222");
    for (int i = 0; i < kSize / 2; ++i) {
        file.push_back('C');
    }
    WriteAll("T.DB", file);
    RecordFile* f = RecordFile::Open("T.DB", K, D);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(RecordFile::Count(f), 2);

    char key[K + 1];
    f->position = 1;
    EXPECT_EQ(RecordFile::ReadNext(f, key, nullptr), 1);
    EXPECT_STREQ(key, "B");
    EXPECT_EQ(RecordFile::ReadNext(f, key, nullptr), 0);
    EXPECT_EQ(f->position, 2);
    RecordFile::Close(f);
}

TEST_F(WaddbRecordFile, OpenRefusesHeadersThatDoNotFitTheCallersBuffers) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes badMagic = Header(K, D);
    badMagic[3] = '5';
    Bytes shortHeader = Header(K, D);
    shortHeader.resize(10);
    Bytes longerData = Header(K, 1000);  // a modem database claiming a WAD-sized record
    AppendRecord(longerData, "A", "111");
    const Case cases[] = {
        {"other magic", badMagic},
        {"longer key", Header(K + 35, D)},
        {"shorter key", Header(K - 1, D)},
        {"longer data", longerData},
        {"shorter data", Header(K, D - 1)},
        {"key above 100", Header(101, D)},
        {"record size wraps", Header(100, 65535)},
        {"header cut short", shortHeader},
        {"empty file", {}},
    };
    for (const Case& c : cases) {
        WriteAll("T.DB", c.bytes);
        RecordOpenFailure why = RecordOpenFailure::None;
        RecordFile* f = RecordFile::Open("T.DB", K, D, &why);
        EXPECT_EQ(f, nullptr) << c.what;
        EXPECT_EQ(why, RecordOpenFailure::Foreign) << c.what;
        RecordFile::Close(f);
        EXPECT_EQ(ReadAll("T.DB"), c.bytes) << c.what << ": file left alone";
    }
    RecordOpenFailure why = RecordOpenFailure::None;
    EXPECT_EQ(RecordFile::Open("MISSING.DB", K, D, &why), nullptr);
    EXPECT_EQ(why, RecordOpenFailure::Missing);
    WriteAll("T.DB", Header(101, D));
    EXPECT_EQ(RecordFile::Open("T.DB", 101, D), nullptr);  // sizes no file can have
}

TEST_F(WaddbRecordFile, KeysThatDoNotFitAreRefusedAndDamagedKeysStayInTheBuffer) {
    // A stored key that fills all K + 1 bytes has no NUL: it is read cut, and sorts safely.
    Bytes file = Header(K, D);
    for (int i = 0; i < K + 1; ++i) {
        file.push_back('Q');
    }
    file.insert(file.end(), {'d', 'd', 'd'});
    WriteAll("T.DB", file);
    RecordFile* f = RecordFile::Open("T.DB", K, D);
    ASSERT_NE(f, nullptr);
    char key[K + 1];
    RecordFile::ReadAt(f, 0, key, nullptr);
    EXPECT_EQ(std::string(key), "QQQQQ");

    const char tooLong[K + 2] = {'L', 'O', 'N', 'G', 'E', 'R', 0};
    const uint8_t data[D] = {};
    EXPECT_EQ(RecordFile::Insert(f, tooLong, data), 0);
    EXPECT_EQ(RecordFile::WriteAt(f, 0, tooLong, data), 0);
    EXPECT_EQ(RecordFile::Find(f, tooLong), 0);
    EXPECT_EQ(RecordFile::Insert(f, Key("A").b, data), 1);
    EXPECT_EQ(Keys(f), (std::vector<std::string>{"A", "QQQQQ"}));
    EXPECT_EQ(RecordFile::ReadAt(f, -1, key, nullptr), 0);
    RecordFile::Close(f);
}

// Records far larger than the small geometry, so that a file of a few hundred spans many of
// the blocks records are scanned and moved in.
struct BigRecord {
    std::string key;
    Bytes bytes;  // key, NUL, zero padding, then data
};

BigRecord MakeBig(int k, int d, const std::string& key, int tag) {
    // The zero fill supplies the key's NUL, provided the key has at most k characters. With k =
    // 100 and d = 1000 a record is 1101 bytes.
    BigRecord r{key, Bytes(size_t(k) + 1 + size_t(d), 0)};
    std::copy(key.begin(), key.end(), r.bytes.begin());
    for (int i = 0; i < d; ++i) {
        // The value wraps at 256. Equal keys in the test below have tags 100 or 200 apart, and
        // their data still differs: tags 0, 100 and 200 start with 0, 188 and 120.
        r.bytes[size_t(k) + 1 + size_t(i)] = uint8_t(tag * 7 + i);  // no two records alike
    }
    return r;
}

// The layout's file: the header, then the records in key order, equal keys as they came.
Bytes LayoutFile(int k, int d, std::vector<BigRecord> records) {
    // Stability keeps equal keys in the order they came. The vector is a copy, so the caller's
    // records stay unsorted for inserting.
    std::stable_sort(records.begin(), records.end(),
                     [](const BigRecord& a, const BigRecord& b) { return a.key < b.key; });
    Bytes file = Header(uint16_t(k), uint16_t(d));
    for (const BigRecord& r : records) {
        file.insert(file.end(), r.bytes.begin(), r.bytes.end());
    }
    return file;
}

TEST_F(WaddbRecordFile, InsertBuildAndRemoveOverManyBlocksGiveTheLayoutsBytes) {
    constexpr int kBigKey = 100, kBigData = 1000;
    std::vector<BigRecord> records;
    for (int i = 0; i < 300; ++i) {
        // Scattered, with every key three times and some in lower case.
        std::string key = (i % 7 == 0 ? "m" : "M") + std::to_string((i * 37) % 100);
        records.push_back(MakeBig(kBigKey, kBigData, key, i));
    }
    const Bytes expected = LayoutFile(kBigKey, kBigData, records);

    RecordFile* f = RecordFile::Create("ONE.DB", kBigKey, kBigData);
    ASSERT_NE(f, nullptr);
    for (const BigRecord& r : records) {
        const char* key = reinterpret_cast<const char*>(r.bytes.data());
        ASSERT_EQ(RecordFile::Insert(f, key, r.bytes.data() + kBigKey + 1), 1);
    }
    RecordFile::Close(f);
    EXPECT_TRUE(ReadAll("ONE.DB") == expected) << "inserted one by one";

    Bytes all;
    for (const BigRecord& r : records) {
        all.insert(all.end(), r.bytes.begin(), r.bytes.end());
    }
    f = RecordFile::Build("ALL.DB", kBigKey, kBigData, all.data(), int32_t(records.size()));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(RecordFile::Count(f), 300);
    char key[kBigKey + 1] = "M37";
    ASSERT_EQ(RecordFile::Find(f, key), 1);
    RecordFile::Close(f);
    EXPECT_TRUE(ReadAll("ALL.DB") == expected) << "built at once";

    // Removing a record near the front moves all later ones down; the last slot is freed.
    f = RecordFile::Open("ALL.DB", kBigKey, kBigData);
    ASSERT_NE(f, nullptr);
    RecordFile::ReadAt(f, 5, key, nullptr);
    const std::string removed = key;
    ASSERT_EQ(RecordFile::Find(f, key), 1);
    const int32_t first = f->position;  // the first of the equal keys goes
    ASSERT_EQ(RecordFile::Remove(f, key), 1);
    EXPECT_EQ(RecordFile::Count(f), 299);
    RecordFile::Close(f);
    const size_t size = size_t(kBigKey) + 1 + kBigData;
    Bytes after(expected.begin(), expected.begin() + 16 + first * size);
    after.insert(after.end(), expected.begin() + 16 + (first + 1) * size, expected.end());
    after.insert(after.end(), expected.end() - size, expected.end());
    after[after.size() - size] = 0;
    EXPECT_TRUE(ReadAll("ALL.DB") == after) << "after removing " << removed;

    // Keys without their NUL are refused whole.
    Bytes bad = all;
    std::fill(bad.begin(), bad.begin() + kBigKey + 1, uint8_t('X'));
    EXPECT_EQ(RecordFile::Build("BAD.DB", kBigKey, kBigData, bad.data(), 2), nullptr);
    EXPECT_EQ(RecordFile::Build("BAD.DB", 101, 1, all.data(), 0), nullptr);
}

// On a full disk an insert that would grow the file fails and leaves every record in place.
TEST_F(WaddbRecordFile, InsertOnAFullDiskLeavesTheRecordsAsTheyWere) {
    // Records of exactly one page: the file ends 16 bytes into a page, and the room left
    // in that page is too small for the copy that grows it.
    constexpr int kPageKey = 100, kPageData = 4096 - 101;
    SmallTmpfs fs("records-insert", 256 * 1024);
    SKIP_UNLESS_MOUNTED(fs);
    const std::string path = fs.Path() + "/T.DB";
    std::vector<BigRecord> records;
    Bytes all;
    for (int i = 0; i < 40; ++i) {
        records.push_back(MakeBig(kPageKey, kPageData, "K" + std::to_string(100 + i), i));
        all.insert(all.end(), records.back().bytes.begin(), records.back().bytes.end());
    }
    RecordFile* f = RecordFile::Build(path.c_str(), kPageKey, kPageData, all.data(), 40);
    ASSERT_NE(f, nullptr);
    RecordFile::Close(f);
    const Bytes before = ReadAll(path.c_str());
    ASSERT_TRUE(fs.Fill());

    for (const char* key : {"A", "K120", "Z"}) {  // in front, in the middle, at the end
        f = RecordFile::Open(path.c_str(), kPageKey, kPageData);
        ASSERT_NE(f, nullptr);
        const BigRecord extra = MakeBig(kPageKey, kPageData, key, 99);
        const char* keyBuffer = reinterpret_cast<const char*>(extra.bytes.data());  // K + 1 bytes
        EXPECT_EQ(RecordFile::Insert(f, keyBuffer, extra.bytes.data() + kPageKey + 1), 0) << key;
        EXPECT_EQ(RecordFile::Count(f), 40) << key;
        RecordFile::Close(f);
        Bytes now = ReadAll(path.c_str());
        ASSERT_GE(now.size(), before.size()) << key;
        EXPECT_TRUE(Bytes(now.begin(), now.begin() + before.size()) == before) << key;
        f = RecordFile::Open(path.c_str(), kPageKey, kPageData);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(RecordFile::Count(f), 40) << key << ": a slot filled in part is no record";
        RecordFile::Close(f);
    }
}

// A journal a kill left is completed by the next open, but not while another stream holds
// the file: its change may still be running, its journal still being written.
TEST_F(WaddbRecordFile, AJournalIsCompletedByTheNextOpenThatMayChangeTheFile) {
    Bytes file = Header(K, D);
    AppendRecord(file, "A", "aaa");
    AppendRecord(file, "C", "ccc");
    // Inserting B went as far as its first block, the slot the file grows by, which now
    // holds C: the slot of the journal, byte by byte.
    Bytes b, c;
    AppendRecord(b, "B", "bbb");
    AppendRecord(c, "C", "ccc");
    Bytes journal = {'K', 'J', '9', '4'};
    for (uint32_t v : {0u, 16u + kSize, 16u + kSize, uint32_t(kSize), uint32_t(kSize), 0u,
                       uint32_t(kSize), uint32_t(kSize)}) {  // sequence, offset, copy from,
        for (int i = 0; i < 4; ++i) {                        // head, copy and tail bytes,
            journal.push_back(uint8_t(v >> (8 * i)));        // the block's start and size
        }
    }
    journal.insert(journal.end(), {K, 0, D, 0});
    journal.insert(journal.end(), b.begin(), b.end());  // the head: the new record
    journal.insert(journal.end(), c.begin(), c.end());  // the block
    Bytes grown = file;
    grown.insert(grown.end(), c.begin(), c.end());
    WriteAll("J.DB", grown);

    RecordFile* holder = RecordFile::Open("J.DB", K, D);
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(DosLockForUpdate(holder->stream), 1);
    WriteAll("J.D$", journal);
    RecordFile* f = RecordFile::Open("J.DB", K, D);
    ASSERT_NE(f, nullptr);
    RecordFile::Close(f);
    EXPECT_EQ(ReadAll("J.D$"), journal);
    EXPECT_EQ(ReadAll("J.DB"), grown);
    RecordFile::Close(holder);

    f = RecordFile::Open("J.DB", K, D);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Keys(f), (std::vector<std::string>{"A", "B", "C"}));
    RecordFile::Close(f);
    EXPECT_EQ(ReadAll("J.D$")[0], 0) << "the change is done: its magic is cleared";
    Bytes whole = Header(K, D);
    AppendRecord(whole, "A", "aaa");
    whole.insert(whole.end(), b.begin(), b.end());
    whole.insert(whole.end(), c.begin(), c.end());
    EXPECT_EQ(ReadAll("J.DB"), whole);

    // Without its magic (a kill while it was written) the file was never touched.
    journal[0] = 0;
    WriteAll("J.D$", journal);
    WriteAll("J.DB", file);
    f = RecordFile::Open("J.DB", K, D);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Keys(f), (std::vector<std::string>{"A", "C"}));
    RecordFile::Close(f);
    EXPECT_EQ(ReadAll("J.DB"), file);
}

}  // namespace
