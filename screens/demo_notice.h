// What a picked demo holds, in a "Notice": the DOS games' header, or a source port's format
// with what its footer names.
#pragma once

// After a demo was picked: shows what it holds in a "Notice", or that its header cannot be
// read; nothing when the file cannot be opened.
void ShowDemoNotice(const char* path);

// The notice for a demo file in a port's format or with a port's footer; 0 when it is neither
// (nothing shown: the DOS games' notice is the caller's), 1 when shown.
int ShowPortDemoNotice(const char* path);
