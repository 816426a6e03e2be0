// Modem setup: "modem.str" is turned once into the record file "fragdock.mdm", sorted by
// upper-case name; the chosen or edited modem is written to "modem.cfg" for SERSETUP.
#include "serial/modem.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos_text.h"
#include "platform/platform.h"
#include "requesters/list_requester.h"
#include "requesters/message.h"
#include "toolkit/dialog.h"
#include "toolkit/gadget.h"
#include "toolkit/input.h"
#include "toolkit/layout.h"
#include "toolkit/panel.h"
#include "toolkit/video.h"
#include "waddb/record_file.h"

ModemRecord CurrentModem;

namespace {

constexpr int kKeyLength = 40;
constexpr int kModemKeySize = kKeyLength + 1;
constexpr int kFieldCount = 4;
const char kConfigName[] = "modem.cfg";
const char kListName[] = "modem.str";
const char kDatabaseName[] = "fragdock.mdm";
constexpr int kSkipPiece = 80;  // the rest of a line beyond its field is read in these

struct ModemState {
    RecordFile* database;  // open "fragdock.mdm", or null
    Panel panel;           // "Modem setup"
    GadgetList list;
    Gadget fields[kFieldCount];  // name, init, hangup, speed
    Gadget save, select, cancel;
};
ModemState dialog;

// Offsets of the four texts in the stored record.
constexpr int kNameOffset = 0;
constexpr int kInitOffset = 40;
constexpr int kHangupOffset = 100;
constexpr int kSpeedOffset = 120;

// Copies a stored text whole; one without its NUL is cut at its last byte.
template <size_t N>
void GetText(char (&field)[N], const uint8_t* p) {
    std::memcpy(field, p, N);
    field[N - 1] = '\0';
}

template <size_t N>
void PutText(uint8_t* p, const char (&field)[N]) {
    std::memcpy(p, field, N);
}

// Reads one whole line and keeps what fits the field (line end removed): a longer line is cut,
// never taken as the next one. False when the line had no line end (the file ended first).
template <size_t N>
bool ReadField(char (&field)[N], FILE* file) {
    int got = DosReadPiece(file, field, int(N), false);
    bool ended = got > 0 && field[got - 1] == '\n';
    bool full = got == int(N) - 1;
    char rest[kSkipPiece];
    while (full && !ended) {
        got = DosReadPiece(file, rest, kSkipPiece, false);
        ended = got > 0 && rest[got - 1] == '\n';
        full = got == kSkipPiece - 1;
    }
    StripLineEnd(field);
    return ended;
}

}  // namespace

void DecodeModemRecord(const uint8_t* bytes, ModemRecord& r) {
    GetText(r.name, bytes + kNameOffset);
    GetText(r.init, bytes + kInitOffset);
    GetText(r.hangup, bytes + kHangupOffset);
    GetText(r.speed, bytes + kSpeedOffset);
}

void EncodeModemRecord(const ModemRecord& r, uint8_t* bytes) {
    PutText(bytes + kNameOffset, r.name);
    PutText(bytes + kInitOffset, r.init);
    PutText(bytes + kHangupOffset, r.hangup);
    PutText(bytes + kSpeedOffset, r.speed);
}

int ReadModemConfig() {
    FILE* file = DosOpen(kConfigName, "rb");
    if (file == nullptr) {
        return 0;
    }
    ReadField(CurrentModem.init, file);
    ReadField(CurrentModem.hangup, file);
    ReadField(CurrentModem.speed, file);
    ReadField(CurrentModem.name, file);
    fclose(file);
    return 1;
}

int WriteModemConfig() {
    // Written through a replacement, so a failed write leaves the old configuration whole.
    FILE* file = DosOpenReplace(kConfigName, "wb");
    if (file == nullptr) {
        ShowError("Couldn't open modem config file for writing!");
        return 0;
    }
    fprintf(file, "%s\r\n%s\r\n%s\r\n%s\r\n\r\n", CurrentModem.init, CurrentModem.hangup,
            CurrentModem.speed, CurrentModem.name);
    if (DosClose(file) != 0) {
        ShowError("Couldn't open modem config file for writing!");
        return 0;
    }
    return 1;
}

uint8_t* ReadModemList(FILE* list, int32_t* count) {
    *count = 0;
    int32_t capacity = 64;
    uint8_t* records = static_cast<uint8_t*>(std::malloc(size_t(capacity) * kModemEntrySize));
    while (records != nullptr) {
        ModemRecord record = {};
        if (!ReadField(record.name, list)) {
            break;  // a name on the file's last line without a line end is not added
        }
        ReadField(record.init, list);
        ReadField(record.hangup, list);
        ReadField(record.speed, list);
        char ignored[kSkipPiece];
        ReadField(ignored, list);

        if (*count == capacity) {
            capacity *= 2;
            uint8_t* grown =
                static_cast<uint8_t*>(std::realloc(records, size_t(capacity) * kModemEntrySize));
            if (grown == nullptr) {
                std::free(records);
                return nullptr;
            }
            records = grown;
        }
        uint8_t* entry = records + size_t(*count) * kModemEntrySize;
        std::memset(entry, 0, kModemKeySize);
        for (int i = 0; i < kKeyLength && record.name[i] != '\0'; ++i) {
            entry[i] = uint8_t(toupper(static_cast<unsigned char>(record.name[i])));
        }
        EncodeModemRecord(record, entry + kModemKeySize);
        ++*count;
    }
    return records;
}

void CloseModemDatabase() {
    RecordFile::Close(dialog.database);
    dialog.database = nullptr;
}

int OpenModemDatabase() {
    CloseModemDatabase();
    dialog.database = RecordFile::Open(kDatabaseName, kKeyLength, kModemRecordSize);
    if (dialog.database != nullptr) {
        return 1;
    }
    // None there, one of other sizes, or one a kill left half-built (it has no magic yet):
    // the database is only a copy of the list, made anew. It is emptied first, so a file
    // that cannot be made is reported before the list is read.
    FILE* empty = DosOpen(kDatabaseName, "wb");
    if (empty == nullptr) {
        ShowError("Could not create modem selection file!");
        return 0;
    }
    fclose(empty);
    FILE* list = DosOpen(kListName, "rb");
    if (list == nullptr) {
        // An empty database stays, so later calls offer an empty list.
        dialog.database = RecordFile::Create(kDatabaseName, kKeyLength, kModemRecordSize);
        if (dialog.database == nullptr) {
            ShowError("Could not create modem selection file!");
        }
        CloseModemDatabase();
        return 0;
    }
    NoticeOpen({"Creating database of modems..."});
    int32_t count = 0;
    uint8_t* records = ReadModemList(list, &count);
    fclose(list);
    if (records != nullptr) {
        dialog.database =
            RecordFile::Build(kDatabaseName, kKeyLength, kModemRecordSize, records, count);
    }
    std::free(records);
    NoticeClose();
    if (dialog.database == nullptr) {
        ShowError("Could not create modem selection file!");
        return 0;
    }
    return 1;
}

namespace {

// The list is read and written in blocks: two seeks and two reads a record, and a small
// write a name, made a long list slow to open.
constexpr int kScanRecords = 1536;
constexpr size_t kNamesBytes = 256 * 1024;
constexpr size_t kNameLineMax = sizeof CurrentModem.name - 1 + 2;  // the name, CR LF
uint8_t scanBlock[kScanRecords * kModemEntrySize];
char namesBlock[kNamesBytes];

// Writes each record's name as a line of `items`, in stored order.
void WriteModemNames(RecordFile* database, FILE* items) {
    size_t length = 0;
    for (int32_t first = 0; first < database->count; first += kScanRecords) {
        const int32_t n =
            database->count - first < kScanRecords ? database->count - first : kScanRecords;
        const size_t bytes = size_t(n) * kModemEntrySize;
        size_t got = 0;
        if (fseek(database->stream, kRecordFileHeaderSize + long(first) * kModemEntrySize,
                  SEEK_SET) == 0) {
            got = fread(scanBlock, 1, bytes, database->stream);
        }
        // What the file does not hold reads as 0, as a record read does.
        std::memset(scanBlock + got, 0, bytes - got);
        for (int32_t i = 0; i < n; ++i) {
            if (length + kNameLineMax > kNamesBytes) {
                fwrite(namesBlock, 1, length, items);
                length = 0;
            }
            const uint8_t* name =
                scanBlock + size_t(i) * kModemEntrySize + kModemKeySize + kNameOffset;
            // Cut at the field's last byte, as DecodeModemRecord cuts it.
            const void* end = std::memchr(name, 0, sizeof CurrentModem.name - 1);
            const size_t chars = end != nullptr ? size_t(static_cast<const uint8_t*>(end) - name)
                                                : sizeof CurrentModem.name - 1;
            std::memcpy(namesBlock + length, name, chars);
            length += chars;
            namesBlock[length++] = '\r';
            namesBlock[length++] = '\n';
        }
    }
    fwrite(namesBlock, 1, length, items);
}

}  // namespace

int SelectModem() {
    if (OpenModemDatabase() == 0) {
        return 0;
    }
    // The item file is a scratch file of its own, gone when its stream is closed.
    char itemFile[kDosTempNameSize];
    FILE* items = DosCreateTemp(itemFile);
    if (items == nullptr) {
        CloseModemDatabase();
        return 0;
    }
    NoticeOpen({"Scanning..."});
    WriteModemNames(dialog.database, items);
    fflush(items);
    NoticeClose();

    int chosen = ListRequester({"Select a modem"}, itemFile);
    DosClose(items);
    if (chosen < 0) {
        CloseModemDatabase();
        return 0;
    }
    // An empty list still answers 0: there is no record 0 then, and nothing is read.
    dialog.database->position = chosen;
    char key[kKeyLength + 1];
    uint8_t data[kModemRecordSize];
    if (RecordFile::ReadNext(dialog.database, key, data) == 1) {
        DecodeModemRecord(data, CurrentModem);
    }
    CloseModemDatabase();
    DrawGadgets(dialog.list);
    return 1;
}

namespace {

struct FieldSpec {
    char* buffer;
    int maxChars;
    const char* label;
};
const FieldSpec kFieldSpecs[kFieldCount] = {
    {CurrentModem.name, int(sizeof CurrentModem.name), "Name"},
    {CurrentModem.init, int(sizeof CurrentModem.init), "Init string"},
    {CurrentModem.hangup, int(sizeof CurrentModem.hangup), "Hangup string"},
    {CurrentModem.speed, int(sizeof CurrentModem.speed), "Speed"},
};

bool cancelled;  // of the open dialog: Cancel left it, not Save or Esc

void DrawModemDialog() {
    const Panel& p = dialog.panel;
    HidePointer();
    DrawGadgets(dialog.list);
    for (int i = 0; i < kFieldCount; ++i) {
        DrawLabel(p.X + 15, p.Y + 30 + 20 * i, kFieldSpecs[i].label);
    }
    ShowPointer();
}

DialogAct Save(int) {
    return DialogAct::kLeave;
}

DialogAct Select(int) {
    SelectModem();
    return DialogAct::kStay;
}

DialogAct Cancel(int) {
    cancelled = true;
    return DialogAct::kLeave;
}

const DialogGadgetRow kGadgetRows[] = {
    {&dialog.save, Save},
    {&dialog.cancel, Cancel},
    {&dialog.select, Select},
};

}  // namespace

// Panel-relative, in the order they are built; a field's text is the current modem's.
const LayoutRow ModemDialogLayout[kModemDialogRows] = {
    {&dialog.fields[0], StringGadget, 125, 30, 250, 0, 0, nullptr, Borderless},
    {&dialog.fields[1], StringGadget, 125, 50, 250, 0, 0, nullptr, Borderless},
    {&dialog.fields[2], StringGadget, 125, 70, 250, 0, 0, nullptr, Borderless},
    {&dialog.fields[3], StringGadget, 125, 90, 250, 0, 0, nullptr, Borderless},
    {&dialog.save, ButtonGadget, 15, kModemDialogHeight - 39, 100, 22, 0, "Save", Bevelled},
    {&dialog.select, ButtonGadget, 120, kModemDialogHeight - 39, 100, 22, 0, "Select", Bevelled},
    {&dialog.cancel, ButtonGadget, kModemDialogWidth - 120, kModemDialogHeight - 39, 100, 22, 0,
     "Cancel", Bevelled},
};

int16_t ModemSetupDialog() {
    if (ReadModemConfig() == 0) {
        return 0;
    }
    Panel& p = dialog.panel;
    p.Title = "Modem setup";
    p.Width = kModemDialogWidth;
    p.Height = kModemDialogHeight;
    p.X = int16_t(ScreenWidth / 2 - kModemDialogWidth / 2);
    p.Y = int16_t((ScreenHeight - kModemDialogHeight) / 2);

    InitGadgetList(dialog.list);
    for (int i = 0; i < kFieldCount; ++i) {
        dialog.fields[i].Buffer = kFieldSpecs[i].buffer;
        dialog.fields[i].MaxChars = int16_t(kFieldSpecs[i].maxChars);
    }
    BuildLayout(ModemDialogLayout, kModemDialogRows, dialog.list);
    OffsetGadgets(dialog.list, p.X, p.Y);
    // The fields hold the keyboard; Esc leaves as Save does.
    Dialog modem = {
        &p, nullptr, DrawModemDialog, dialog.list, DialogOrder::kFields, kGadgetRows, {},
    };
    modem.fields = dialog.fields;
    modem.fieldCount = kFieldCount;
    cancelled = false;
    RunDialog(modem);
    if (cancelled) {
        return 0;
    }
    WriteModemConfig();
    return 1;
}
