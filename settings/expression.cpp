/*
 * Turns a text into a 32-bit number in two passes. A recursive-descent parser walks a private copy
 * of the text and writes a postfix list, which a small stack machine then runs. Each precedence
 * level has its own function, from Expression for '|', the loosest, down to Primary, and signs are
 * folded into a literal before it enters the list. Both passes share one static state object, so a
 * call must finish before the next begins. Bad input is not reported: parsing stops there and what
 * was gathered is still evaluated.
 */
#include "settings/expression.h"

#include <cstring>

namespace {

constexpr int kTextCapacity = 256;  // the evaluator's own copy of the text
// Less than the buffer size, so zero bytes always follow the text and every scan meets a NUL
// inside the copy.
constexpr int kMaxTextChars = 127;  // reachable with a signed 8-bit position
constexpr int kMaxPostfix = 127;    // entries of the postfix list
constexpr int kStackDepth = 256;    // evaluation stack

// Both codes lie above 255, so no character of the text can be mistaken for them.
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

EvaluatorState evaluator;

void Advance() {
    // Once at the end nothing moves any more: the position never leaves the copy.
    if (evaluator.token == kTokenEnd) {
        return;
    }
    evaluator.position++;
    // Only spaces are skipped; a tab becomes a token of its own and ends the expression.
    while (evaluator.text[evaluator.position] == ' ') {
        evaluator.position++;
    }
    evaluator.token = evaluator.text[evaluator.position] == '\0'
                          ? kTokenEnd
                          : static_cast<unsigned char>(evaluator.text[evaluator.position]);
}

// A mismatch forces the end token, which stops every enclosing loop at once. "(1 2)+5" gives 1,
// because the 2 stands where ')' is expected, and "(1+2" still gives 3.
void Expect(int character) {
    if (evaluator.token == character) {
        Advance();
    } else {
        evaluator.token = kTokenEnd;
    }
}

// Entries beyond the limit are dropped silently; the list then holds only the beginning of the
// expression.
void Append(int token, uint32_t value) {
    if (evaluator.postfixCount < kMaxPostfix) {
        evaluator.postfix[evaluator.postfixCount].token = token;
        evaluator.postfix[evaluator.postfixCount].value = value;
        evaluator.postfixCount++;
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
    // Larger than any base in use, so the digit loop ends on any other character, the NUL
    // included.
    return 99;
}

// Reads digits of `base` straight from the text (no space skipping), then continues the scan
// with the character after them.
void ReadDigits(unsigned base) {
    // A prefix or a lone 0 at the end of the text has no digits after it and counts as 0.
    if (evaluator.token == kTokenEnd) {
        evaluator.number = 0;
        return;
    }
    uint32_t value = 0;
    int p = evaluator.position;
    while (p < kMaxTextChars && static_cast<unsigned>(DigitValue(evaluator.text[p])) < base) {
        value = value * base + static_cast<uint32_t>(DigitValue(evaluator.text[p]));
        p++;
    }
    evaluator.number = value;
    // Steps back one so that Advance lands on the first character after the digits. In "12+3" the
    // loop stops at index 2, the position becomes 1 and Advance makes '+' the token.
    evaluator.position = p - 1;
    Advance();
}

void Literal() {
    switch (evaluator.token) {
        case '#':
            Advance();
            ReadDigits(2);
            return;
        case '$':
            Advance();
            ReadDigits(16);
            return;
        case '0':
            // The 0 is consumed before the base is known: "0x1F" gives 31, "010" gives 8, and "09"
            // gives 0 with the 9 left unread.
            Advance();
            if (evaluator.token == 'x' || evaluator.token == 'X') {
                Advance();
                ReadDigits(16);
            } else {
                ReadDigits(8);
            }
            return;
        default:
            if (evaluator.token >= '1' && evaluator.token <= '9') {
                ReadDigits(10);
            } else {
                // No literal where one is expected: it counts as 0 and nothing is consumed.
                evaluator.number = 0;
            }
            return;
    }
}

// The recursion reads the literal first and applies the signs from the innermost outwards: "-~5"
// turns 5 into -6 and then into 6. Each level consumes a character, so the text limit also bounds
// the depth.
void SignedLiteral() {
    if (evaluator.token == '+') {
        Advance();
        SignedLiteral();
    } else if (evaluator.token == '-') {
        Advance();
        SignedLiteral();
        evaluator.number = 0u - evaluator.number;
    } else if (evaluator.token == '~') {
        Advance();
        SignedLiteral();
        evaluator.number = ~evaluator.number;
    } else {
        Literal();
    }
}

// Declared early because Primary calls back into it for a parenthesis.
void Expression();

void Primary() {
    if (evaluator.token == '(') {
        Advance();
        Expression();
        Expect(')');
    } else {
        SignedLiteral();
        Append(kTokenNumber, evaluator.number);
    }
}

void Product() {
    Primary();
    while (evaluator.token == '*' || evaluator.token == '/') {
        // Saved because Advance overwrites the token. The operator is appended after its right
        // operand and inside the loop, which groups from the left: "8/2*3" becomes 8 2 / 3 * and
        // gives 12.
        int op = evaluator.token;
        Advance();
        Primary();
        Append(op, 0);
    }
}

void Sum() {
    Product();
    // A '-' seen here is always binary, since a sign is consumed by the operand that follows:
    // "5--2" gives 7.
    while (evaluator.token == '+' || evaluator.token == '-') {
        int op = evaluator.token;
        Advance();
        Product();
        Append(op, 0);
    }
}

// '&' binds looser than '+', so "6&3+1" is 6 & 4, which is 4.
void AndTerm() {
    Sum();
    while (evaluator.token == '&') {
        Advance();
        Sum();
        Append('&', 0);
    }
}

void Expression() {
    AndTerm();
    while (evaluator.token == '|') {
        Advance();
        AndTerm();
        Append('|', 0);
    }
}

void Push(uint32_t value) {
    // The stack is deeper than the postfix list is long, and each entry pushes at most one value,
    // so the limit is not reached.
    if (evaluator.stackDepth < kStackDepth) {
        evaluator.stack[evaluator.stackDepth++] = value;
    }
}

uint32_t Pop() {
    return evaluator.stackDepth > 0 ? evaluator.stack[--evaluator.stackDepth] : 0;
}

// Division needs signed operands, unlike the other operators, whose low 32 bits are the same
// either way. It truncates towards zero: -7 over 2 gives -3.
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
    evaluator.stackDepth = 0;
    for (int i = 0; i < evaluator.postfixCount; i++) {
        const PostfixEntry& e = evaluator.postfix[i];
        if (e.token == kTokenNumber) {
            Push(e.value);
            continue;
        }
        // The right operand was pushed last, so it comes off first; swapping the two would reverse
        // '-' and '/'.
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
    return evaluator.stackDepth > 0 ? evaluator.stack[evaluator.stackDepth - 1] : 0;
}

}  // namespace

int32_t EvaluateExpression(const char* text) {
    std::memset(evaluator.text, 0, sizeof evaluator.text);
    if (text != nullptr) {
        size_t n = strnlen(text, kMaxTextChars);
        std::memcpy(evaluator.text, text, n);
    }
    // Advance increments before it reads, so -1 makes the first call look at index 0.
    evaluator.position = -1;
    // Must be reset: an end token left by the previous call would make Advance return at once, and
    // the text would go unread.
    evaluator.token = 0;
    evaluator.number = 0;
    evaluator.postfixCount = 0;
    Advance();
    if (evaluator.token != kTokenEnd) {
        Expression();
    }
    return static_cast<int32_t>(Evaluate());
}
