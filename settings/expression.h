// The one numeric evaluator for every number typed or read from a text file.
#pragma once

#include <cstdint>

// Evaluates the longest well-formed beginning of `text` (decimal, $ and 0x hexadecimal,
// leading-0 octal, # binary; + - * / & | ~ and parentheses). Never fails; at most the first
// 127 characters are looked at; division by zero gives 0; arithmetic wraps at 32 bits.
int32_t EvaluateExpression(const char* text);
