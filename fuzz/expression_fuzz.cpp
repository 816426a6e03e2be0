// Any bytes as an expression: the evaluator must neither fail nor leave its window.
#include <cstddef>
#include <cstdint>
#include <string>

#include "settings/expression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    EvaluateExpression(text.c_str());
    return 0;
}
