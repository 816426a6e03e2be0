// The archive each add-on unpacked from one came from, so that an emptied archive cache can be
// filled again from it. Kept by the add-on's own path (the unpacked copy's DOS path), so that it
// follows the add-on wherever the list moves it; the settings file writes it for each add-on
// that has one (keys "archive1".."archive18", numbered as the add-on's own key).
#pragma once

#include "settings/settings.h"

// The DOS path of the archive the add-on at `path` was unpacked from; nullptr for one of no
// archive.
const char* AddOnArchiveOf(const char* path);

// Remembers that the add-on at `path` was unpacked from the archive at `archivePath` ("" or
// nullptr: from none). The entries of add-ons no longer in the settings make room when needed.
void RememberAddOnArchive(const char* path, const char* archivePath);

// Forgets every archive (the settings file read afresh).
void ForgetAddOnArchives();
