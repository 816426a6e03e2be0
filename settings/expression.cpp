#include "settings/expression.h"

#include <cstring>

namespace {

constexpr int kTextCapacity = 256;  // the evaluator's own copy of the text
constexpr int kMaxTextChars = 127;  // reachable with a signed 8-bit position
constexpr int kMaxPostfix = 127;    // entries of the postfix list
constexpr int kStackDepth = 256;    // evaluation stack

constexpr int kTokenEnd = 256;
constexpr int kTokenNumber = 257;

struct PostfixEntry {
    int token;       // kTokenNumber or an operator character
    uint32_t value;  // number entries only
};

struct EvaluatorState {
    char text[kTextCapacity];           // copy of the caller's text, cut at 127 characters
    int position;                       // index of the current character; -1 before the first
    int token;                          // current token: a character or kTokenEnd
    uint32_t number;                    // the literal (or signed literal) being read
    PostfixEntry postfix[kMaxPostfix];  // the parse result
    int postfixCount;
    uint32_t stack[kStackDepth];  // evaluation stack
    int stackDepth;
};

EvaluatorState S;

void Advance() {
    // Once at the end nothing moves any more: the position never leaves the copy.
    if (S.token == kTokenEnd) {
        return;
    }
    S.position++;
    while (S.text[S.position] == ' ') {
        S.position++;
    }
    S.token =
        S.text[S.position] == '\0' ? kTokenEnd : static_cast<unsigned char>(S.text[S.position]);
}

void Expect(int character) {
    if (S.token == character) {
        Advance();
    } else {
        S.token = kTokenEnd;
    }
}

void Append(int token, uint32_t value) {
    if (S.postfixCount < kMaxPostfix) {
        S.postfix[S.postfixCount].token = token;
        S.postfix[S.postfixCount].value = value;
        S.postfixCount++;
    }
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return 99;
}

// Reads digits of `base` straight from the text (no space skipping), then continues the scan
// with the character after them.
void ReadDigits(unsigned base) {
    if (S.token == kTokenEnd) {
        S.number = 0;
        return;
    }
    uint32_t value = 0;
    int p = S.position;
    while (p < kMaxTextChars && static_cast<unsigned>(DigitValue(S.text[p])) < base) {
        value = value * base + static_cast<uint32_t>(DigitValue(S.text[p]));
        p++;
    }
    S.number = value;
    S.position = p - 1;
    Advance();
}

void Literal() {
    switch (S.token) {
        case '#':
            Advance();
            ReadDigits(2);
            return;
        case '$':
            Advance();
            ReadDigits(16);
            return;
        case '0':
            Advance();
            if (S.token == 'x' || S.token == 'X') {
                Advance();
                ReadDigits(16);
            } else {
                ReadDigits(8);
            }
            return;
        default:
            if (S.token >= '1' && S.token <= '9') {
                ReadDigits(10);
            } else {
                // No literal where one is expected: it counts as 0 and nothing is consumed.
                S.number = 0;
            }
            return;
    }
}

void SignedLiteral() {
    if (S.token == '+') {
        Advance();
        SignedLiteral();
    } else if (S.token == '-') {
        Advance();
        SignedLiteral();
        S.number = 0u - S.number;
    } else if (S.token == '~') {
        Advance();
        SignedLiteral();
        S.number = ~S.number;
    } else {
        Literal();
    }
}

void Expression();

void Primary() {
    if (S.token == '(') {
        Advance();
        Expression();
        Expect(')');
    } else {
        SignedLiteral();
        Append(kTokenNumber, S.number);
    }
}

void Product() {
    Primary();
    while (S.token == '*' || S.token == '/') {
        int op = S.token;
        Advance();
        Primary();
        Append(op, 0);
    }
}

void Sum() {
    Product();
    while (S.token == '+' || S.token == '-') {
        int op = S.token;
        Advance();
        Product();
        Append(op, 0);
    }
}

void AndTerm() {
    Sum();
    while (S.token == '&') {
        Advance();
        Sum();
        Append('&', 0);
    }
}

void Expression() {
    AndTerm();
    while (S.token == '|') {
        Advance();
        AndTerm();
        Append('|', 0);
    }
}

void Push(uint32_t value) {
    if (S.stackDepth < kStackDepth) {
        S.stack[S.stackDepth++] = value;
    }
}

uint32_t Pop() {
    return S.stackDepth > 0 ? S.stack[--S.stackDepth] : 0;
}

uint32_t Divide(uint32_t left, uint32_t right) {
    if (right == 0) {
        return 0;
    }
    // Widened so that the most negative value over -1 wraps instead of trapping.
    int64_t quotient = static_cast<int64_t>(static_cast<int32_t>(left)) /
                       static_cast<int64_t>(static_cast<int32_t>(right));
    return static_cast<uint32_t>(quotient);
}

uint32_t Evaluate() {
    S.stackDepth = 0;
    for (int i = 0; i < S.postfixCount; i++) {
        const PostfixEntry& e = S.postfix[i];
        if (e.token == kTokenNumber) {
            Push(e.value);
            continue;
        }
        uint32_t right = Pop();
        uint32_t left = Pop();
        switch (e.token) {
            case '+':
                Push(left + right);
                break;
            case '-':
                Push(left - right);
                break;
            case '*':
                Push(left * right);
                break;
            case '/':
                Push(Divide(left, right));
                break;
            case '&':
                Push(left & right);
                break;
            case '|':
                Push(left | right);
                break;
            default:
                Push(0);
                break;
        }
    }
    return S.stackDepth > 0 ? S.stack[S.stackDepth - 1] : 0;
}

}  // namespace

int32_t EvaluateExpression(const char* text) {
    std::memset(S.text, 0, sizeof S.text);
    if (text != nullptr) {
        size_t n = strnlen(text, kMaxTextChars);
        std::memcpy(S.text, text, n);
    }
    S.position = -1;
    S.token = 0;
    S.number = 0;
    S.postfixCount = 0;
    Advance();
    if (S.token != kTokenEnd) {
        Expression();
    }
    return static_cast<int32_t>(Evaluate());
}
