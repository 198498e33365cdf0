#include "QvScpiParser.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// A suffix longer than this is no channel or symbol number of ours, and would overflow an int.
constexpr std::size_t SUFFIX_DIGITS_MAX = 6;
// A program mnemonic has at most 12 characters (IEEE 488.2), and no command of ours has a path
// nearly this deep. Both bound what each unit inherits from the one before it, so a line costs
// time and memory in proportion to its length, whatever its units repeat.
constexpr std::size_t MNEMONIC_MAX = 12;
constexpr std::size_t PATH_DEPTH_MAX = 16;

bool IsAlpha(char C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}
bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}
bool IsSpace(char C) {
    // IEEE 488.2 white space: the control characters up to the space, less the terminator.
    return C == ' ' || C == '\t' || C == '\r';
}
char Upper(char C) {
    return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C;
}

} // namespace

class TQvScpiReader::TParser {
public:
    explicit TParser(std::string_view Line) : FText(Line) {}

    // The next unit into Cmd; false at the line's end or at an error (then in FError).
    bool Next(TQvScpiCommand& Cmd) {
        FFailed = FFailed || FPendingFailure;
        if (FFailed) {
            return false;
        }
        for (;;) {
            SkipSpace();
            if (AtEnd()) {
                return false;
            }
            if (Peek() != ';') {
                break;
            }
            ++FPos; // an empty unit: nothing to do
        }
        Cmd = TQvScpiCommand();
        if (!Unit(Cmd, FPrefix)) {
            FFailed = true;
            return false;
        }
        SkipSpace();
        if (!AtEnd()) {
            if (Peek() != ';') {
                // The unit itself was whole: it runs, and the error comes after it.
                Fail(QvScpiSyntaxError, "Syntax error; expected ';'");
                FPendingFailure = true;
            } else {
                ++FPos;
            }
        }
        return true;
    }

    std::optional<TQvScpiError> Error() const {
        return FFailed || FPendingFailure ? std::optional<TQvScpiError>(FError) : std::nullopt;
    }

private:
    bool AtEnd() const { return FPos >= FText.size(); }
    // At the end a NUL, which no rule takes: a line that ends early fails as a syntax error.
    char Peek() const { return AtEnd() ? '\0' : FText[FPos]; }
    void SkipSpace() {
        while (!AtEnd() && IsSpace(Peek())) {
            ++FPos;
        }
    }
    TQvScpiError Fail(int Code, std::string Message) {
        FError = {Code, std::move(Message)};
        return FError;
    }

    bool Unit(TQvScpiCommand& Cmd, std::vector<TQvScpiNode>& Prefix) {
        if (Peek() == '*') {
            ++FPos;
            Cmd.Common = true;
            std::string name;
            while (!AtEnd() && IsAlpha(Peek())) {
                name += Upper(Peek());
                ++FPos;
            }
            if (name.empty()) {
                Fail(QvScpiSyntaxError, "Syntax error; '*' without a command name");
                return false;
            }
            Cmd.Nodes.push_back({name, std::nullopt});
        } else {
            bool absolute = false;
            if (Peek() == ':') {
                absolute = true;
                ++FPos;
            }
            std::vector<TQvScpiNode> nodes;
            for (;;) {
                TQvScpiNode node;
                if (!Node(node)) {
                    return false;
                }
                nodes.push_back(std::move(node));
                if (AtEnd() || Peek() != ':') {
                    break;
                }
                ++FPos;
            }
            if (!absolute) {
                nodes.insert(nodes.begin(), Prefix.begin(), Prefix.end());
            }
            if (nodes.size() > PATH_DEPTH_MAX) {
                Fail(QvScpiUndefinedHeader, "Undefined header; a path of more than " +
                                                std::to_string(PATH_DEPTH_MAX) + " nodes");
                return false;
            }
            Prefix.assign(nodes.begin(), nodes.end() - 1);
            Cmd.Nodes = std::move(nodes);
        }
        if (!AtEnd() && Peek() == '?') {
            Cmd.Query = true;
            ++FPos;
        }
        if (AtEnd() || Peek() == ';') {
            return true;
        }
        if (!IsSpace(Peek())) {
            Fail(QvScpiInvalidCharacter, "Invalid character; in the header");
            return false;
        }
        SkipSpace();
        if (AtEnd() || Peek() == ';') {
            return true;
        }
        for (;;) {
            TQvScpiParam param;
            if (!Param(param)) {
                return false;
            }
            Cmd.Params.push_back(std::move(param));
            SkipSpace();
            if (AtEnd() || Peek() == ';') {
                return true;
            }
            if (Peek() != ',') {
                Fail(QvScpiSyntaxError, "Syntax error; expected ',' between parameters");
                return false;
            }
            ++FPos;
            SkipSpace();
        }
    }

    // A mnemonic: a letter, then letters, digits and '_'; digits at its end are the suffix.
    bool Node(TQvScpiNode& Node) {
        if (AtEnd() || !IsAlpha(Peek())) {
            Fail(QvScpiSyntaxError, "Syntax error; expected a header mnemonic");
            return false;
        }
        std::string word;
        while (!AtEnd() && (IsAlpha(Peek()) || IsDigit(Peek()) || Peek() == '_')) {
            if (word.size() == MNEMONIC_MAX + SUFFIX_DIGITS_MAX) {
                Fail(QvScpiMnemonicTooLong, "Program mnemonic too long");
                return false;
            }
            word += Upper(Peek());
            ++FPos;
        }
        std::size_t digits = 0;
        while (digits < word.size() && IsDigit(word[word.size() - 1 - digits])) {
            ++digits;
        }
        if (digits > 0) {
            if (digits > SUFFIX_DIGITS_MAX) {
                Fail(QvScpiSuffixOutOfRange, "Header suffix out of range");
                return false;
            }
            int suffix = 0;
            const char* first = word.data() + word.size() - digits;
            std::from_chars(first, word.data() + word.size(), suffix);
            Node.Suffix = suffix;
            word.resize(word.size() - digits);
        }
        if (word.size() > MNEMONIC_MAX) {
            Fail(QvScpiMnemonicTooLong, "Program mnemonic too long");
            return false;
        }
        Node.Name = std::move(word);
        return true;
    }

    bool Param(TQvScpiParam& P) {
        const char c = Peek();
        if (c == '"' || c == '\'') {
            return String(P);
        }
        if (IsDigit(c) || c == '+' || c == '-' || c == '.') {
            return Number(P);
        }
        if (IsAlpha(c)) {
            P.Kind = TQvScpiParamKind::Char;
            while (!AtEnd() && (IsAlpha(Peek()) || IsDigit(Peek()) || Peek() == '_')) {
                P.Text += Upper(Peek());
                ++FPos;
            }
            return true;
        }
        if (c == '#') {
            Fail(QvScpiDataTypeError, "Data type error; block and non-decimal data are not taken");
            return false;
        }
        Fail(QvScpiSyntaxError, "Syntax error; expected a parameter");
        return false;
    }

    bool String(TQvScpiParam& P) {
        const char quote = Peek();
        ++FPos;
        P.Kind = TQvScpiParamKind::String;
        for (;;) {
            if (AtEnd()) {
                Fail(QvScpiStringDataError, "String data error; no closing quote");
                return false;
            }
            const char c = Peek();
            ++FPos;
            if (c == quote) {
                if (!AtEnd() && Peek() == quote) { // a doubled quote stands for one
                    P.Text += quote;
                    ++FPos;
                    continue;
                }
                return true;
            }
            P.Text += c;
        }
    }

    // <mantissa>[<white space>E<exponent>] as IEEE 488.2 writes it, then an optional unit.
    bool Number(TQvScpiParam& P) {
        const std::size_t start = FPos;
        if (Peek() == '+' || Peek() == '-') {
            ++FPos;
        }
        std::size_t digits = 0;
        while (!AtEnd() && IsDigit(Peek())) {
            ++FPos;
            ++digits;
        }
        if (!AtEnd() && Peek() == '.') {
            ++FPos;
            while (!AtEnd() && IsDigit(Peek())) {
                ++FPos;
                ++digits;
            }
        }
        if (digits == 0) {
            Fail(QvScpiNumericDataError, "Numeric data error; no digits");
            return false;
        }
        std::size_t end = FPos;
        // An exponent: E, an optional sign, digits. "1E" followed by anything else is no
        // exponent but a unit ("1 EXT" cannot happen: units start after the number).
        if (!AtEnd() && Upper(Peek()) == 'E') {
            std::size_t q = FPos + 1;
            if (q < FText.size() && (FText[q] == '+' || FText[q] == '-')) {
                ++q;
            }
            if (q < FText.size() && IsDigit(FText[q])) {
                while (q < FText.size() && IsDigit(FText[q])) {
                    ++q;
                }
                FPos = q;
                end = q;
            }
        }
        std::string text(FText.substr(start, end - start));
        if (text[0] == '+') {
            text.erase(0, 1);
        }
        double v = 0;
        const auto [ptr, ec] =
            std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
        if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v)) {
            Fail(QvScpiNumericDataError, "Numeric data error; not a finite number");
            return false;
        }
        P.Kind = TQvScpiParamKind::Number;
        P.Number = v;
        SkipSpace();
        while (!AtEnd() && (IsAlpha(Peek()) || Peek() == '/')) {
            P.Text += Upper(Peek());
            ++FPos;
        }
        return true;
    }

    std::string_view FText;
    std::size_t FPos = 0;
    std::vector<TQvScpiNode> FPrefix; // the path rule's current path
    TQvScpiError FError;
    bool FFailed = false;         // FError stands; nothing more is read
    bool FPendingFailure = false; // FError stands once the unit just returned has run
};

TQvScpiReader::TQvScpiReader(std::string_view Line) : FParser(std::make_unique<TParser>(Line)) {}
TQvScpiReader::~TQvScpiReader() = default;

bool TQvScpiReader::Next(TQvScpiCommand& Cmd) {
    return FParser->Next(Cmd);
}

std::optional<TQvScpiError> TQvScpiReader::Error() const {
    return FParser->Error();
}

TQvScpiProgram QvScpiParseLine(std::string_view Line) {
    TQvScpiReader reader(Line);
    TQvScpiProgram program;
    TQvScpiCommand cmd;
    while (reader.Next(cmd)) {
        program.Commands.push_back(std::move(cmd));
    }
    program.Error = reader.Error();
    return program;
}
