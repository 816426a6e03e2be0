// Directory searches as DOS makes them: names compared as 11 characters with "?" and "*",
// the matches returned one at a time.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/dos_files_internal.h"
#include "platform/common/platform_internal.h"
#include "platform/host.h"
#include "platform/platform.h"

using namespace dos_view;

namespace {

// One open search: what matched, returned one at a time. Sizes are read only for the
// entries returned, so a search that stops early costs no stat of the rest.
struct Search {
    std::shared_ptr<const Listing> listing;  // the folder searched, kept while the search is open
    std::vector<DosFindData> dots;           // "." and ".." when they match: returned first
    std::vector<uint32_t> matches;           // entries of the listing that match, in order
    std::vector<uint8_t> attributes;         // the attribute of each match
    size_t next;                             // the next to return, counting the dots first
};

// Every search handed out and not yet closed, so a stale or foreign handle is never freed.
std::vector<Search*> openSearches;

// DOS compares search names as 11 characters, name and extension padded with blanks; "*"
// fills the rest of its field with "?" and "?" matches any character, a blank included.
void ToFcbName(const std::string& name, bool pattern, char out[11]) {
    std::memset(out, ' ', 11);
    if (name == "." || name == "..") {
        std::memcpy(out, name.data(), name.size());
        return;
    }
    size_t dot = name.find('.');
    std::string fields[2] = {name.substr(0, dot),
                             dot == std::string::npos ? "" : name.substr(dot + 1)};
    const size_t widths[2] = {8, 3};
    int offset = 0;
    for (int f = 0; f < 2; f++) {
        for (size_t i = 0; i < fields[f].size() && i < widths[f]; i++) {
            char c = Upper(fields[f][i]);
            if (pattern && c == '*') {
                std::memset(out + offset + i, '?', widths[f] - i);
                break;
            }
            out[offset + i] = c;
        }
        offset += widths[f];
    }
}

bool FcbMatches(const char pattern[11], const char name[11]) {
    for (int i = 0; i < 11; i++) {
        if (pattern[i] != '?' && pattern[i] != name[i]) {
            return false;
        }
    }
    return true;
}

bool IsOpenSearch(void* handle) {
    return std::find(openSearches.begin(), openSearches.end(), handle) != openSearches.end();
}

void EndSearch(DosFindState* state) {
    auto at = std::find(openSearches.begin(), openSearches.end(), state->handle);
    if (at != openSearches.end()) {
        delete *at;
        openSearches.erase(at);
    }
    state->handle = nullptr;
}

void FillFound(DosFindData* data, const std::string& dosName, const std::string& hostName,
               uint8_t attribute, uint64_t size) {
    std::memset(data, 0, sizeof *data);
    std::strncpy(data->name, dosName.c_str(), sizeof data->name - 1);
    std::strncpy(data->hostName, HostNameToCp437(hostName).c_str(), sizeof data->hostName - 1);
    data->attribute = attribute;
    data->size = size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

}  // namespace

// ---------------------------------------------------------------- the platform interface

int DosFindFirst(const char* dosPattern, uint8_t attributes, DosFindState* state) {
    constexpr int kPathNotFound = 3;
    constexpr int kNoMoreFiles = 18;
    if (state == nullptr) {
        return kPathNotFound;
    }
    if (IsOpenSearch(state->handle)) {
        EndSearch(state);
    }
    state->handle = nullptr;
    std::memset(&state->found, 0, sizeof state->found);
    if (dosPattern == nullptr || std::strlen(dosPattern) > kMaxDosPath) {
        return kPathNotFound;
    }

    // The folder part keeps its drive and separators; the last component is the pattern.
    std::string whole = dosPattern;
    size_t cut = whole.find_last_of("\\/");
    if (cut == std::string::npos) {
        cut = (whole.size() >= 2 && whole[1] == ':') ? 2 : 0;
    } else {
        cut += 1;
    }
    std::string folder = whole.substr(0, cut);
    std::string pattern = whole.substr(cut);
    Resolved dir;
    if (!Resolve(folder.c_str(), false, &dir) || !IsDirectory(dir.host)) {
        return kPathNotFound;
    }
    if (pattern.empty()) {
        return kNoMoreFiles;
    }
    char fcbPattern[11];
    ToFcbName(pattern, true, fcbPattern);

    std::shared_ptr<const Listing> listing = GetListing(dir.host);
    if (listing == nullptr) {
        return kPathNotFound;
    }
    auto* search = new Search{listing, {}, {}, {}, 0};
    char fcbName[11];
    if (!dir.isRoot && (attributes & kDosAttrDirectory) != 0) {
        for (const char* dots : {".", ".."}) {
            ToFcbName(dots, false, fcbName);
            if (FcbMatches(fcbPattern, fcbName)) {
                search->dots.emplace_back();
                FillFound(&search->dots.back(), dots, dots, kDosAttrDirectory, 0);
            }
        }
    }
    for (uint32_t i = 0; i < listing->entries.size(); i++) {
        const Entry& e = listing->entries[i];
        ToFcbName(e.dos, false, fcbName);
        if (!FcbMatches(fcbPattern, fcbName)) {
            continue;
        }
        uint8_t kind = e.kind;
        if (kind == kKindUnknown) {
            // A link is what it points at, now.
            struct stat st;
            if (stat(Join(dir.host, e.host).c_str(), &st) != 0) {
                continue;  // a broken link
            }
            kind = S_ISDIR(st.st_mode)   ? kKindDirectory
                   : S_ISREG(st.st_mode) ? kKindRegular
                                         : kKindOther;
        }
        if (kind == kKindOther) {
            continue;  // devices, pipes and sockets are not files to DOS
        }
        uint8_t attribute = kind == kKindDirectory ? kDosAttrDirectory : 0;
        if (e.host[0] == '.') {
            attribute |= kDosAttrHidden;
        }
        if ((attribute & ~attributes) != 0) {
            continue;
        }
        search->matches.push_back(i);
        search->attributes.push_back(attribute);
    }
    openSearches.push_back(search);
    state->handle = search;
    return DosFindNext(state) == 0 ? 0 : kNoMoreFiles;
}

int DosFindNext(DosFindState* state) {
    constexpr int kNoMoreFiles = 18;
    if (state == nullptr || !IsOpenSearch(state->handle)) {
        if (state != nullptr) {
            state->handle = nullptr;
        }
        return kNoMoreFiles;
    }
    auto* search = static_cast<Search*>(state->handle);
    while (search->next < search->dots.size() + search->matches.size()) {
        const size_t at = search->next++;
        if (at < search->dots.size()) {
            state->found = search->dots[at];
            return 0;
        }
        const size_t k = at - search->dots.size();
        const Entry& e = search->listing->entries[search->matches[k]];
        uint64_t size = 0;
        if ((search->attributes[k] & kDosAttrDirectory) == 0) {
            struct stat st;
            if (stat(Join(search->listing->dir, e.host).c_str(), &st) != 0) {
                continue;  // gone since the search began
            }
            size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
        }
        FillFound(&state->found, e.dos, e.host, search->attributes[k], size);
        return 0;
    }
    EndSearch(state);
    return kNoMoreFiles;
}

void DosFindClose(DosFindState* state) {
    if (state != nullptr) {
        EndSearch(state);
    }
}
