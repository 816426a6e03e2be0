// The description text that came with an add-on unpacked from an archive (the .txt the
// archive held beside it), and the title its "Title : ..." line gives.
#pragma once

#include <cstddef>

// The DOS path of the text unpacked from the same archive as the add-on at `dosPath`; false
// when the add-on came from no archive, the archive had no text or the path does not fit.
bool AddOnTextPath(const char* dosPath, char* textDosPath, size_t capacity);

// What a player knows an add-on unpacked from an archive by: the archive's own name, ": ", and
// the add-on's name in it ("MEGA.ZIP: MEGA.WAD"), as CP437 text; *entryAt is where the
// add-on's name starts. Also for one whose unpacked copy is gone. False for an add-on of no
// archive or a label that does not fit.
bool AddOnArchiveLabel(const char* dosPath, char* label, size_t capacity, size_t* entryAt);

// The title in a description text's lines: the value of its first "Title : ..." line (the
// name in any case, blanks around the colon and the value dropped), cut to `capacity`. False
// when no line gives one.
bool DescriptionTitle(const char* text, size_t length, char* title, size_t capacity);

// The title of the text that came with the add-on at `dosPath`; false when there is none.
bool AddOnTitle(const char* dosPath, char* title, size_t capacity);
