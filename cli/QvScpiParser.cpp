/*
 * Splits one SCPI line into commands, each with header nodes and their numeric suffixes, a query
 * flag and typed parameters, and stops at the first error. TParser moves a single cursor FPos
 * through the text. Run loops over the ';'-separated units and hands each to Unit. Unit reads the
 * header through Node and the parameters through Param, which hands strings to String and numbers
 * to Number. Each failing step stores its error through Fail and returns false; Run then sets that
 * error on the program, and the commands parsed before it stay in the program.
 */
#include "QvScpiParser.h"

#include <charconv>
#include <cmath>

namespace {

// A suffix longer than this is no channel or symbol number of ours, and would overflow an int.
constexpr std::size_t SUFFIX_DIGITS_MAX = 6;

// These ASCII tests do not depend on the locale, so a byte above 0x7F is never a letter or digit
// here.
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
// Only ASCII lower-case letters change; every other byte, including any above 0x7F, passes through
// as it is.
char Upper(char C) {
    return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C;
}

class TParser {
public:
    // Only a view is kept, so the line's characters must outlive the parser; QvScpiParseLine uses
    // the parser within that one call.
    explicit TParser(std::string_view Line) : FText(Line) {}

    TQvScpiProgram Run() {
        TQvScpiProgram program;
        // Example: "SOUR1:FREQ 1;AMPL 2" leaves the prefix [SOUR 1] after the first unit, so the
        // second unit becomes SOUR1:AMPL. A header beginning with ':' starts again from the root.
        std::vector<TQvScpiNode> prefix; // the path rule's current path
        for (;;) {
            SkipSpace();
            if (AtEnd()) {
                break;
            }
            if (Peek() == ';') { // an empty unit: nothing to do
                ++FPos;
                continue;
            }
            TQvScpiCommand cmd;
            // The commands pushed before the failing unit are kept beside the error.
            if (!Unit(cmd, prefix)) {
                program.Error = FError;
                break;
            }
            program.Commands.push_back(std::move(cmd));
            SkipSpace();
            if (AtEnd()) {
                break;
            }
            if (Peek() != ';') {
                program.Error = Fail(QvScpiSyntaxError, "Syntax error; expected ';'");
                break;
            }
            // Stepping past ';' lets a trailing ';' end the loop at AtEnd, without adding an empty
            // command.
            ++FPos;
        }
        return program;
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
    // The error is also returned, which lets Run assign it in one step.
    TQvScpiError Fail(int Code, std::string Message) {
        FError = {Code, std::move(Message)};
        return FError;
    }

    // On success the cursor is always left at the end or on ';'. A common command ('*') takes
    // letters only and leaves the path prefix as it was.
    bool Unit(TQvScpiCommand& Cmd, std::vector<TQvScpiNode>& Prefix) {
        if (Peek() == '*') {
            ++FPos;
            Cmd.Common = true;
            std::string name;
            // A digit ends the name, so "*RST2" stops at '2' and then fails below as an invalid
            // character.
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
                // A ':' means another node follows. "A::B" fails in Node because ':' is no letter.
                if (AtEnd() || Peek() != ':') {
                    break;
                }
                ++FPos;
            }
            if (!absolute) {
                nodes.insert(nodes.begin(), Prefix.begin(), Prefix.end());
            }
            // The loop above pushes at least one node before it can break, so end() - 1 is valid.
            // The prefix is every node but the last.
            Prefix.assign(nodes.begin(), nodes.end() - 1);
            Cmd.Nodes = std::move(nodes);
        }
        // The '?' must follow the header directly: "FREQ ?" fails, because the '?' that comes
        // after the spaces cannot start a parameter.
        if (!AtEnd() && Peek() == '?') {
            Cmd.Query = true;
            ++FPos;
        }
        if (AtEnd() || Peek() == ';') {
            return true;
        }
        // Parameters need white space after the header, so "FREQ,1" fails here.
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
            // "1 2" fails here. "1," goes on to Param at the end of the line, where Peek gives NUL
            // and the error is "expected a parameter".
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
        // The first character must be a letter, so a suffix can never take the whole word.
        if (AtEnd() || !IsAlpha(Peek())) {
            Fail(QvScpiSyntaxError, "Syntax error; expected a header mnemonic");
            return false;
        }
        std::string word;
        while (!AtEnd() && (IsAlpha(Peek()) || IsDigit(Peek()) || Peek() == '_')) {
            word += Upper(Peek());
            ++FPos;
        }
        // Only the digits at the end count. Example: "SOUR12" gives Suffix 12 and Name "SOUR", and
        // "CH007" gives 7.
        std::size_t digits = 0;
        while (digits < word.size() && IsDigit(word[word.size() - 1 - digits])) {
            ++digits;
        }
        if (digits > 0) {
            // At most six digits means at most 999999, which fits an int. The digits were checked
            // above, so from_chars cannot fail.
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
        Node.Name = std::move(word);
        return true;
    }

    bool Param(TQvScpiParam& P) {
        // At the end of the line Peek gives NUL, which matches no case and falls through to the
        // syntax error.
        const char c = Peek();
        if (c == '"' || c == '\'') {
            return String(P);
        }
        // A leading '.' starts a number too: ".5".
        if (IsDigit(c) || c == '+' || c == '-' || c == '.') {
            return Number(P);
        }
        if (IsAlpha(c)) {
            // Character data is upper-cased here, so a later comparison sees "MAX" for "max".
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
        // Either quote may open a string, and only that one closes it: 'a"b' gives a"b. The
        // contents keep their case.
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
                // Example: "a""b" gives a"b. A single quote of the same kind ends the string.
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
        // Digits are counted before and after the point together, so "-.5" passes and "." alone or
        // "+" fails.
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
        // std::from_chars does not accept a leading '+', so it is removed. A leading '-' stays.
        if (text[0] == '+') {
            text.erase(0, 1);
        }
        double v = 0;
        const auto [ptr, ec] =
            std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
        // The whole text must be used up, and the value must be finite: "1E999" is out of range
        // for double and fails here.
        if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v)) {
            Fail(QvScpiNumericDataError, "Numeric data error; not a finite number");
            return false;
        }
        P.Kind = TQvScpiParamKind::Number;
        P.Number = v;
        // The unit may be joined to the number or set apart by white space: "5KHZ" and "5 KHZ"
        // both give Number 5 with Text "KHZ". No unit leaves Text empty.
        SkipSpace();
        while (!AtEnd() && (IsAlpha(Peek()) || Peek() == '/')) {
            P.Text += Upper(Peek());
            ++FPos;
        }
        return true;
    }

    // The view of the line; FPos never goes past its size.
    std::string_view FText;
    std::size_t FPos = 0;
    // The last failure, which Run copies into the program.
    TQvScpiError FError;
};

} // namespace

// A new parser is built for each line, so the path prefix starts at the root on every line.
TQvScpiProgram QvScpiParseLine(std::string_view Line) {
    return TParser(Line).Run();
}
