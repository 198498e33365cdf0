// One description of each property of the generator: its path, kind, unit, range, start-up value
// and how the model reads and writes it. The command-line tool's paths, the SCPI command table
// and its docs, the window's range notices and the start-up set-up all read this table, so a
// limit or a default is written once.
#pragma once

#include "QvGen4Value.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TQvGen4;

// The unit a property's value is held in by the model.
enum class TQvGen4Unit {
    None,
    Hertz,
    KiloHertz,
    MegaHertz,
    Millisecond,
    Microsecond,
    Nanosecond,
    Percent,
    Fraction, // 0..1, written as a percentage outside the model
    Degree,
};

struct TQvGen4Param {
    std::string Name; // "ChB.DDSMod.T3"
    TQvGen4ValueType Type;
    TQvGen4Unit Unit = TQvGen4Unit::None;
    // What the setter takes, in Unit; none where the model sets no fixed limit. An excluded end
    // is refused itself (a phase of 360 degrees is 0; an amplitude of 0 is no signal).
    std::optional<double> Min = std::nullopt;
    std::optional<double> Max = std::nullopt;
    bool MinExcluded = false;
    bool MaxExcluded = false;
    // The start-up value (enumerations and booleans by their number); none where the model
    // starts the field unset and another property decides it (a sweep's times, its top).
    std::optional<double> Default = std::nullopt;
    std::function<TQvGen4Value(TQvGen4&)> Get;
    // Goes through the property's setter, which may refuse or adjust the value.
    std::function<void(TQvGen4&, const TQvGen4Value&)> Set;
};

// Every path: the generator's, then channel A's, then channel B's.
const std::vector<TQvGen4Param>& QvGen4Params();

// The row named Name, or nullptr.
const TQvGen4Param* QvGen4FindParam(std::string_view Name);

// The row named Name; throws std::logic_error when there is none (a table naming a property
// that does not exist is a programming error).
const TQvGen4Param& QvGen4Param(std::string_view Name);

// The start-up value of a row as a value of its kind.
TQvGen4Value QvGen4DefaultValue(const TQvGen4Param& Param);

// Powers of ten between a unit and the one it is written in outside the model (kHz to Hz: 3,
// ms to s: -3, a fraction to percent: 2); 0 for units that are written as they are.
int QvGen4UnitExponent(TQvGen4Unit Unit);
