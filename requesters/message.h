// The message requester and the button-less notice.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "toolkit/layout.h"

// A requester's x or y of kCentred centres it on that axis.
constexpr int kCentred = -1;

enum class Answer {
    kDismissed,  // the dismiss button, Esc, or the area could not be saved
    kAccepted,   // the accept button or Enter
};

struct MessageOptions {
    const char* title = nullptr;
    const char* acceptText = nullptr;  // null: the dismiss button alone, in the middle
    const char* dismissText = "OK";
    int x = kCentred;
    int y = kCentred;
};

// The requester's buttons, as they are built and where a click finds them.
enum class MessagePart {
    kAccept,   // only when it asks
    kDismiss,  // the right or only button
};

// The narrowest requester; a wider line or title widens it.
constexpr int kMinMessageWidth = 230;

// The height of a requester of `lineCount` lines, for a text line height of `lineHeight`.
constexpr int MessageRequesterHeight(int lineCount, int lineHeight) {
    return lineHeight * (lineCount + 5) + 6;
}

// The row that places `part` on a requester of that size, from its top-left corner; `asks`: it
// has an accept button. No record and no label: the caller gives the texts.
LayoutRow MessageRequesterLayout(MessagePart part, bool asks, int width, int height);

// A requester that only tells: one button.
MessageOptions Tell(const char* title, const char* okText = "OK");
// One that asks: the accept button on the left, the dismiss button on the right.
MessageOptions Ask(const char* title, const char* acceptText, const char* dismissText);

// Shows the lines (a null one is an empty row) until a button or Enter or Esc answers.
Answer MessageRequester(const MessageOptions& options, std::initializer_list<const char*> lines);
Answer MessageRequester(const MessageOptions& options, const char* const* lines, int lineCount);

// More lines than this would not fit on the screen; the rest are left out.
constexpr int kMaxMessageLines = 24;

// The first lineCount rows of a table of lines.
template <size_t N>
Answer MessageRequester(const MessageOptions& options, const char (*rows)[N], int lineCount) {
    const char* lines[kMaxMessageLines];
    int n = 0;
    for (; n < lineCount && n < kMaxMessageLines; n++) {
        lines[n] = rows[n];
    }
    return MessageRequester(options, lines, n);
}

// Returns at once; false when nothing could be shown (NoticeClose is still due).
bool NoticeOpen(std::initializer_list<const char*> lines, int x = kCentred, int y = kCentred);
void NoticeClose();

// An "Error" requester: no accept button, "OK", centred, the given lines.
void ShowError(const char* line1, const char* line2 = nullptr);
