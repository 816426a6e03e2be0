// The clicks of a WAD pick from the main screen: the first WAD field, "Start Single Player", and
// the list rows of the centred file requester the field opens.
#pragma once

#include <string>

#include "tests/support/dialog_layout.h"
#include "tests/support/main_layout.h"

inline std::string ClickPwad1() {
    return ClickMainButton("", 0);
}
inline std::string ClickStart() {
    return ClickMainButton("Start Single Player");
}
inline std::string ClickRow(int k) {
    return ClickFileRequester(FileRequesterPart::kRow, k);
}
