// The message requester and the button-less notice.
#pragma once

// 1 accept (or Enter), 0 dismiss (or Esc, or the area could not be saved).
// x or y -1 centres on that axis; lineCount texts follow.
int MessageRequester(const char* title, const char* acceptText, const char* dismissText, int x,
                     int y, int lineCount, ...);

// 0 when showing, 1 when not; returns at once.
int NoticeOpen(int x, int y, int lineCount, ...);
void NoticeClose();

// An "Error" requester: no accept button, "OK", centred, the given lines.
void ShowError(const char* line1, const char* line2 = nullptr);
