// Helpers for the virtual instrument's tests: hand-made frames, feeding a session in pieces of
// any size, and a generator whose link is the virtual instrument.
#pragma once

#include "QvGen4.h"
#include "QvVirtualInstrument.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

// Builds a six-byte frame: the code, then five payload bytes, with the unused ones zero; Frame(7,
// 1) gives {7, 1, 0, 0, 0, 0}.
inline TBytes Frame(std::uint8_t Code, std::uint8_t P1 = 0, std::uint8_t P2 = 0,
                    std::uint8_t P3 = 0, std::uint8_t P4 = 0, std::uint8_t P5 = 0) {
    return {Code, P1, P2, P3, P4, P5};
}

// Puts V big-endian into the first four payload bytes and leaves the fifth zero; V = 0x01020304
// gives payload 01 02 03 04 00.
inline TBytes Frame32(std::uint8_t Code, std::uint32_t V) {
    return Frame(Code, std::uint8_t(V >> 24), std::uint8_t(V >> 16), std::uint8_t(V >> 8),
                 std::uint8_t(V));
}

// Puts V big-endian into the first two payload bytes; the last three stay zero.
inline TBytes Frame16(std::uint8_t Code, std::uint16_t V) {
    return Frame(Code, std::uint8_t(V >> 8), std::uint8_t(V));
}

// Appends the parts in the order given; an empty list gives an empty vector.
inline TBytes Join(std::initializer_list<TBytes> Parts) {
    TBytes out;
    for (const auto& p : Parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Opens the instrument if needed and writes Session in write calls of Chunk bytes (0: one call).
inline void Feed(TQvVirtualInstrument& I, const TBytes& Session, std::size_t Chunk = 0) {
    if (!I.IsOpen()) {
        I.Open();
    }
    // With Chunk 0 the whole session goes in one Write; an empty session writes nothing.
    if (Chunk == 0) {
        Chunk = Session.size();
    }
    for (std::size_t i = 0; i < Session.size(); i += Chunk) {
        // The last piece may be shorter: 14 bytes in chunks of 6 are written as 6, 6 and 2.
        const auto n = static_cast<std::uint32_t>(std::min(Chunk, Session.size() - i));
        std::uint32_t written = 0;
        I.Write(Session.data() + i, n, written);
    }
}

struct TGenOnInstrument {
    // Declared before Gen, so it exists when the constructor builds the link. Members are
    // destroyed in reverse order, so it also outlives Gen, and the reset frame Gen sends on
    // destruction can still reach it.
    std::shared_ptr<TQvVirtualInstrument> Instr = std::make_shared<TQvVirtualInstrument>();
    std::unique_ptr<TQvGen4> Gen;

    TGenOnInstrument() {
        Gen = std::make_unique<TQvGen4>(QvMakeVirtualLink(Instr),
                                        std::make_unique<TQvGen4ManualTicks>());
        Gen->SetTimerFactory(TQvGen4ManualTimer::Factory());
    }
    // Handlers capture locals that die before the generator, whose destruction still sends the
    // reset frame: drop them first.
    ~TGenOnInstrument() { Gen->ClearEvents(); }
    TGenOnInstrument(const TGenOnInstrument&) = delete;
    TGenOnInstrument& operator=(const TGenOnInstrument&) = delete;

    // A() and B() give the instrument's state of each output.
    const TQvOutputState& A() const { return Instr->Output(QGCN_A); }
    const TQvOutputState& B() const { return Instr->Output(QGCN_B); }
};

// A small check that a text is one well-formed JSON value.
class TJsonCheck {
public:
    static bool Valid(const std::string& S) {
        TJsonCheck c{S};
        c.Ws();
        // The comma operator skips trailing whitespace before the position test, so "{} {}" fails:
        // the parse stops at the second brace.
        return c.Value() && (c.Ws(), c.FPos == S.size());
    }

private:
    // Keeps a reference to S, so the checker lives only inside Valid.
    explicit TJsonCheck(const std::string& S) : FS(S) {}
    void Ws() {
        while (FPos < FS.size() && std::isspace(static_cast<unsigned char>(FS[FPos]))) {
            ++FPos;
        }
    }
    bool Eat(char C) {
        Ws();
        if (FPos < FS.size() && FS[FPos] == C) {
            ++FPos;
            return true;
        }
        return false;
    }
    bool Value() {
        Ws();
        if (FPos >= FS.size()) {
            return false;
        }
        const char c = FS[FPos];
        if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++FPos;
            if (Eat(close)) {
                return true;
            }
            // Each object member needs a string key and a colon before its value; arrays take bare
            // values. A trailing comma, as in "[1,]", fails because Value finds nothing at ']'.
            do {
                if (c == '{' && !(String() && Eat(':'))) {
                    return false;
                }
                if (!Value()) {
                    return false;
                }
            } while (Eat(','));
            return Eat(close);
        }
        if (c == '"') {
            return String();
        }
        // compare() with a length only matches a full word, so "tru" is rejected, while "truex"
        // passes here and fails later at the end-of-text or separator test.
        for (const char* word : {"true", "false", "null"}) {
            if (FS.compare(FPos, std::strlen(word), word) == 0) {
                FPos += std::strlen(word);
                return true;
            }
        }
        // A number is any nonempty run of these characters.
        const std::size_t start = FPos;
        while (FPos < FS.size() && std::strchr("+-0123456789.eE", FS[FPos])) {
            ++FPos;
        }
        return FPos > start;
    }
    bool String() {
        Ws();
        if (FPos >= FS.size() || FS[FPos] != '"') {
            return false;
        }
        for (++FPos; FPos < FS.size(); ++FPos) {
            // A backslash skips the next character, so an escaped quote does not end the string; a
            // string with no closing quote returns false.
            if (FS[FPos] == '\\') {
                ++FPos;
            } else if (FS[FPos] == '"') {
                ++FPos;
                return true;
            }
        }
        return false;
    }
    const std::string& FS;
    // The shared cursor: each method advances it past what it accepts.
    std::size_t FPos = 0;
};
