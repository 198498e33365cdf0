// The generator settings file: "QvG4", version 1, then one fixed record of every persistent
// field. Integers are 32-bit and doubles IEEE binary64, both least significant byte first;
// booleans and enumerations one byte. On disk every 0x0A of the record is preceded by 0x0D (the
// format was first written through a text-mode stream); the translation is done here, so that the
// bytes are the same on every platform.
//
// Loading reads and checks the whole record before it touches the model: a file that is cut
// short or holds a value no set-up can have (one its setter refuses and that is not the value
// it starts with, an enumeration out of range, a number that is not finite, a clock the model
// cannot use) is refused with the model unchanged, naming the field and what it may hold.
#include "QvGen4.h"
#include "QvGen4Errors.h"
#include "QvGen4Messages.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::array<std::uint8_t, 4> Signature = {'Q', 'v', 'G', '4'};
constexpr std::int32_t Version = 1;
constexpr std::size_t RecordSize = 475; // signature and version included

const char* const OpenError = QvGen4Text::FileOpen;
const char* const WriteError = QvGen4Text::FileWrite;
const char* const ReadError = QvGen4Text::FileRead;

// Every persistent field, in the order of the record.
struct TChannelData {
    std::uint8_t Mode = 0;
    std::uint8_t Opened = 0; // written for the record's sake; loading ignores it
    double Frequency = 0, Amplitude = 0, Phase = 0;
    TQvGen4Tuner::TStored Tuner{};
    TQvGen4IntModulation::TStored IntModulation{};
    std::uint8_t IntModWave = 0;
    double IntModCC = 0;
    TQvGen4ExtModulation::TStored ExtModulation{};
    std::int32_t FreqTop = 0, Tinc0 = 0, Tinc1 = 0, Tdec0 = 0, Tdec1 = 0;
    std::array<double, 4> F{}, Ph{}, T{};
    double dF = 0, Fm = 0, dPh = 0;
    std::uint8_t DDSMode = 0, DDSType = 0;
    bool UseExtTimes = false, ContBidiRamp = false;
    std::int32_t ReadingsCntMin = 0;
    double DDSCC = 0;
    std::uint8_t DDSWave = 0;
};

struct TGenData {
    std::array<std::uint8_t, 4> Signature{};
    std::int32_t Version = 0;
    bool UseExtRefFreq = false;
    std::int32_t FreqScale = 0;
    double RefFreq = 0;
    TChannelData Ch[2];
    bool EnableDuplexIntMod = false, OverModulationNotify = false;
};

// The numbers a field can hold: what its setter takes (from Min to Max, Max itself only when
// MaxIn, Min only when MinIn) and, for a field whose start value its setter would refuse, that
// start value (Start). Text says it to the operator.
struct TRange {
    double Min, Max;
    const char* Text;
    bool MinIn = true, MaxIn = true;
    std::optional<double> Start = std::nullopt;

    bool Holds(double V) const {
        if (Start && V == *Start) {
            return true;
        }
        return (MinIn ? V >= Min : V > Min) && (MaxIn ? V <= Max : V < Max);
    }
};

// The ranges of the setters, once each.
const TRange CarrierFrequency{TQvGen4Channel::FREQUENCY_BOT, TQvGen4Channel::FREQUENCY_TOP,
                              QvGen4Text::RangeCarrierFreq};
const TRange CarrierAmplitude{TQvGen4Channel::AMPL_BOT, TQvGen4Channel::AMPL_TOP,
                              QvGen4Text::RangeCarrierAmpl, false};
const TRange AnyPhase{TQvGen4Channel::PHASE_BOT, TQvGen4Channel::PHASE_TOP, QvGen4Text::RangePhase,
                      true, false};
const TRange ShapeCC{0, 1, QvGen4Text::RangeShape};
const TRange ADCInterval{0, 2147483647, QvGen4Text::RangeInterval};
const TRange IntModFm{TQvGen4IntModulation::FREQ_MOD_BOT, TQvGen4IntModulation::FREQ_MOD_TOP,
                      QvGen4Text::RangeIntModFm};
const TRange IntModdA{0, TQvGen4IntModulation::DEVIAT_AMPL_MAX, QvGen4Text::RangePercent};
const TRange IntModdF{0, TQvGen4IntModulation::DEVIAT_FREQ_MAX, QvGen4Text::RangeDeviation};
const TRange IntModdPh{0, TQvGen4IntModulation::DEVIAT_PHASE_MAX, QvGen4Text::RangeHalfTurn};
// The sweep's times start at 0, which no setter takes.
const TRange SweepTime{
    TQvGen4LFM::TIME_BOT, TQvGen4LFM::TIME_TOP, QvGen4Text::RangeSweepTime, true, true, 0.0};
const TRange DwellTime{TQvGen4DDSMod::TIME_BOT, TQvGen4DDSMod::TIME_TOP, QvGen4Text::RangeDwell};
const TRange KeyingdF{0, TQvGen4DDSMod::FREQ_DEVIAT_MAX, QvGen4Text::RangeDeviation};
const TRange KeyingFm{TQvGen4DDSMod::FREQ_MOD_BOT, TQvGen4DDSMod::FREQ_MOD_TOP,
                      QvGen4Text::RangeKeyingFm};
const TRange KeyingdPh{0, TQvGen4DDSMod::PHASE_DEVIAT_MAX, QvGen4Text::RangeHalfTurn};
const TRange Readings{TQvGen4DDSMod::READINGS_MIN, TQvGen4DDSMod::READINGS_MAX,
                      QvGen4Text::RangeReadings};

// A number as the message shows it: the shortest form that reads back the same.
std::string Shown(double V) {
    std::array<char, 32> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), V);
    return std::string(buf.data(), r.ptr);
}

// Builds the record.
class TRecordWriter {
public:
    std::vector<std::uint8_t> Bytes;

    void Bool(bool V, const std::string&) { Bytes.push_back(V ? 1 : 0); }
    template <class E, class Valid> void Enum(E V, Valid, const std::string&) {
        Bytes.push_back(static_cast<std::uint8_t>(V));
    }
    void Ignored(std::uint8_t V) { Bytes.push_back(V); }
    void I32(std::int32_t V) { Little(static_cast<std::uint32_t>(V), 4); }
    void I32(std::int32_t V, const TRange&, const std::string&) { I32(V); }
    void F64(double V, const std::string&) { Little(std::bit_cast<std::uint64_t>(V), 8); }
    void F64(double V, const TRange&, const std::string&) { F64(V, std::string()); }

private:
    void Little(std::uint64_t V, int Count) {
        for (int i = 0; i < Count; ++i) {
            Bytes.push_back(static_cast<std::uint8_t>(V >> (8 * i)));
        }
    }
};

// Takes the record apart; refuses bytes that no set-up can have written. A reader that does
// not Check takes back a record the model itself made.
class TRecordReader {
public:
    explicit TRecordReader(const std::vector<std::uint8_t>& Bytes, bool Check = true)
        : FBytes(Bytes), FCheck(Check) {}

    void Bool(bool& V, const std::string& Name) {
        const std::uint8_t b = Next();
        if (FCheck && b > 1) {
            Damaged(Name, std::to_string(b));
        }
        V = b != 0;
    }
    template <class E, class Valid> void Enum(E& V, Valid IsValid, const std::string& Name) {
        const std::uint8_t b = Next();
        if (FCheck && !IsValid(b)) {
            Damaged(Name, std::to_string(b));
        }
        V = static_cast<E>(b);
    }
    void Ignored(std::uint8_t& V) { V = Next(); }
    void I32(std::int32_t& V) {
        V = static_cast<std::int32_t>(static_cast<std::uint32_t>(Little(4)));
    }
    void I32(std::int32_t& V, const TRange& Range, const std::string& Name) {
        I32(V);
        if (FCheck && !Range.Holds(V)) {
            Damaged(Name, std::to_string(V), Range.Text);
        }
    }
    // No setter stores a number that is not finite; such a value would reach the registers.
    void F64(double& V, const std::string& Name) {
        V = std::bit_cast<double>(Little(8));
        if (!FCheck) {
            return;
        }
        if (std::isnan(V)) {
            Damaged(Name, "nan");
        }
        if (std::isinf(V)) {
            Damaged(Name, V > 0 ? "inf" : "-inf");
        }
    }
    void F64(double& V, const TRange& Range, const std::string& Name) {
        F64(V, Name);
        if (FCheck && !Range.Holds(V)) {
            Damaged(Name, Shown(V), Range.Text);
        }
    }
    bool Checks() const { return FCheck; }

    [[noreturn]] static void Damaged(const std::string& Name, const std::string& Value,
                                     const std::string& Allowed = {}) {
        throw EQvGen4InOutError(
            Allowed.empty()
                ? QvGen4Message(QvGen4Text::FileBadValue, {Value, Name})
                : QvGen4Message(QvGen4Text::FileBadValueAllowed, {Value, Name, Allowed}));
    }

private:
    std::uint8_t Next() { return FBytes.at(FPos++); } // the caller checked the length
    std::uint64_t Little(int Count) {
        std::uint64_t v = 0;
        for (int i = 0; i < Count; ++i) {
            v |= std::uint64_t{Next()} << (8 * i);
        }
        return v;
    }

    const std::vector<std::uint8_t>& FBytes;
    const bool FCheck;
    std::size_t FPos = 0;
};

// Enumeration bytes a set-up can hold.
auto UpTo(std::uint8_t Max) {
    return [Max](std::uint8_t b) { return b <= Max; };
}

// The one description of the record, walked by the writer and by the reader.
template <class IO> void LayoutChannel(IO& io, TChannelData& c, const std::string& Ch) {
    auto name = [&](const char* Field) { return Ch + "." + Field; };
    std::uint8_t zero = 0;
    io.Enum(c.Mode, UpTo(QGMdC_DDSMod), name("Mode"));
    io.Ignored(zero);
    io.Ignored(c.Opened);
    io.Ignored(zero);
    io.F64(c.Frequency, CarrierFrequency, name("Frequency"));
    io.F64(c.Amplitude, CarrierAmplitude, name("Amplitude"));
    io.F64(c.Phase, AnyPhase, name("Phase"));

    io.Enum(c.Tuner.Type, UpTo(QGAFPms_phase), name("Tuner.Type"));
    io.I32(c.Tuner.Scale); // its setter takes any depth
    io.Bool(c.Tuner.ADCTimerEnabled, name("Tuner.ADCTimerEnabled"));
    io.I32(c.Tuner.ADCTimerInterval, ADCInterval, name("Tuner.ADCTimerInterval"));

    io.Enum(c.IntModulation.Type, UpTo(QGAFPms_phase), name("IntModulation.Type"));
    io.I32(c.IntModulation.Fm, IntModFm, name("IntModulation.Fm"));
    io.I32(c.IntModulation.dA, IntModdA, name("IntModulation.dA"));
    io.I32(c.IntModulation.dF, IntModdF, name("IntModulation.dF"));
    io.I32(c.IntModulation.dPh, IntModdPh, name("IntModulation.dPh"));
    io.Enum(c.IntModWave, UpTo(QMFT_rect), name("IntModulation.MathFuncType"));
    io.F64(c.IntModCC, ShapeCC, name("IntModulation.CC"));

    io.Enum(c.ExtModulation.Type, UpTo(QGAFPms_phase), name("ExtModulation.Type"));
    io.I32(c.ExtModulation.Scale); // its setter takes any depth

    io.I32(c.FreqTop);
    io.I32(c.Tinc0, SweepTime, name("LFM.Tinc0"));
    io.I32(c.Tinc1, SweepTime, name("LFM.Tinc1"));
    io.I32(c.Tdec0, SweepTime, name("LFM.Tdec0"));
    io.I32(c.Tdec1, SweepTime, name("LFM.Tdec1"));

    auto item = [&](const char* Field, std::size_t i) {
        return name(Field) + "[" + std::to_string(i) + "]";
    };
    for (std::size_t i = 0; i < c.F.size(); ++i) {
        io.F64(c.F[i], CarrierFrequency, item("DDSMod.F", i));
    }
    io.F64(c.dF, KeyingdF, name("DDSMod.dF"));
    io.F64(c.Fm, KeyingFm, name("DDSMod.Fm"));
    for (std::size_t i = 0; i < c.Ph.size(); ++i) {
        io.F64(c.Ph[i], AnyPhase, item("DDSMod.Ph", i));
    }
    io.F64(c.dPh, KeyingdPh, name("DDSMod.dPh"));
    for (std::size_t i = 0; i < c.T.size(); ++i) {
        io.F64(c.T[i], DwellTime, item("DDSMod.T", i));
    }
    io.Enum(c.DDSMode, UpTo(QGTMs_User), name("DDSMod.Mode"));
    // Keying has no amplitude form (its setter refuses it): a file carrying one is damaged.
    io.Enum(
        c.DDSType, [](std::uint8_t b) { return b == QGAFPms_freq || b == QGAFPms_phase; },
        name("DDSMod.Type"));
    io.Bool(c.UseExtTimes, name("DDSMod.UseExtTimes"));
    io.Bool(c.ContBidiRamp, name("DDSMod.ContBidiRamp"));
    io.I32(c.ReadingsCntMin, Readings, name("DDSMod.ReadingsCntMin"));
    io.F64(c.DDSCC, ShapeCC, name("DDSMod.CC"));
    io.Enum(c.DDSWave, UpTo(QMFT_rect), name("DDSMod.MathFuncType"));
}

// What depends on more than one field, checked once the record is read.
void CheckChannel(const TChannelData& c, const std::string& Ch) {
    // The top starts at 0 and follows the carrier up in whole kHz; its setter takes no top below
    // the carrier nor above the band, where the frequency word would wrap.
    const bool topOk =
        c.FreqTop == 0 || (c.FreqTop >= std::trunc(c.Frequency) &&
                           c.FreqTop <= static_cast<std::int32_t>(TQvGen4Channel::FREQUENCY_TOP));
    if (!topOk) {
        TRecordReader::Damaged(Ch + ".LFM.FreqTop", std::to_string(c.FreqTop),
                               QvGen4Message(QvGen4Text::RangeSweepTop, {Shown(c.Frequency)}));
    }
}

void CheckRecord(const TGenData& d) {
    // With the built-in reference the clock is always the built-in one; with an external one,
    // what the clock's rule takes.
    if (!d.UseExtRefFreq) {
        if (d.FreqScale != TQvGen4::FREQSCALE_DEF) {
            TRecordReader::Damaged("FreqScale", std::to_string(d.FreqScale),
                                   QvGen4Text::RangeBuiltInScale);
        }
        if (d.RefFreq != TQvGen4::REFFREQ_DEF) {
            TRecordReader::Damaged("RefFreq", Shown(d.RefFreq), QvGen4Text::RangeBuiltInRef);
        }
    }
    const TQvGen4::TClockCheck clock = TQvGen4::CheckClock(d.RefFreq, d.FreqScale);
    if (clock.Fault == TQvGen4::TClockFault::RefFreq) {
        TRecordReader::Damaged("RefFreq", Shown(d.RefFreq), QvGen4Text::RangeRefFreq);
    }
    if (clock.Fault == TQvGen4::TClockFault::FreqScale) {
        TRecordReader::Damaged("FreqScale", std::to_string(d.FreqScale),
                               QvGen4Text::RangeFreqScale);
    }
    CheckChannel(d.Ch[0], "ChA");
    CheckChannel(d.Ch[1], "ChB");
}

template <class IO> void Layout(IO& io, TGenData& d) {
    for (std::uint8_t& b : d.Signature) {
        io.Ignored(b);
    }
    io.I32(d.Version);
    io.Bool(d.UseExtRefFreq, "UseExtRefFreq");
    io.I32(d.FreqScale); // the clock's rule checks it with the reference (CheckRecord)
    io.F64(d.RefFreq, "RefFreq");
    LayoutChannel(io, d.Ch[0], "ChA");
    LayoutChannel(io, d.Ch[1], "ChB");
    io.Bool(d.EnableDuplexIntMod, "Options.EnableDuplexIntMod");
    io.Bool(d.OverModulationNotify, "Options.OverModulationNotify");
}

// The record as a text-mode stream stores it: LF becomes CR LF.
std::vector<std::uint8_t> ToDisk(const std::vector<std::uint8_t>& Record) {
    std::vector<std::uint8_t> out;
    out.reserve(Record.size() + 16);
    for (std::uint8_t b : Record) {
        if (b == 0x0A) {
            out.push_back(0x0D);
        }
        out.push_back(b);
    }
    return out;
}

// Reads up to RecordSize bytes of the record back from the disk form: CR LF becomes LF, every
// other byte (a CR before anything else included) stays. Whatever follows the record is not read.
std::vector<std::uint8_t> FromDisk(const std::vector<std::uint8_t>& Disk) {
    std::vector<std::uint8_t> out;
    out.reserve(RecordSize);
    for (std::size_t i = 0; out.size() < RecordSize && i < Disk.size(); ++i) {
        std::uint8_t b = Disk[i];
        if (b == 0x0D && i + 1 < Disk.size() && Disk[i + 1] == 0x0A) {
            b = 0x0A;
            ++i;
        }
        out.push_back(b);
    }
    return out;
}

static_assert(TQvGen4::SETTINGS_READ_MAX == 2 * RecordSize);

} // namespace

// Moves every persistent field between the model and the record.
class TQvGen4File {
public:
    static TGenData Capture(const TQvGen4& Gen) {
        TGenData d;
        d.Signature = Signature;
        d.Version = Version;
        d.UseExtRefFreq = Gen.FUseExtRefFreq;
        d.FreqScale = Gen.FFreqScale;
        d.RefFreq = Gen.FRefFreq;
        Capture(Gen.ChA, d.Ch[0]);
        Capture(Gen.ChB, d.Ch[1]);
        d.EnableDuplexIntMod = Gen.Options.FEnableDuplexIntMod;
        d.OverModulationNotify = Gen.Options.FOverModulationNotify;
        return d;
    }

    // Every value has been checked; nothing here can refuse the file any more. Outputs: the
    // switches as recorded (the running set-up taken back), else left as they are (a file).
    static void Apply(TQvGen4& Gen, const TGenData& d, bool Outputs = false) {
        Gen.FUseExtRefFreq = d.UseExtRefFreq;
        Gen.FFreqScale = d.FreqScale;
        // Stored as saved also with the built-in reference: the target's own external clock
        // must not stay behind under a file that says otherwise.
        Gen.FRefFreq = d.RefFreq;
        Gen.CalcGenFreq();
        Apply(Gen.ChA, d.Ch[0]);
        Apply(Gen.ChB, d.Ch[1]);
        if (Outputs) {
            Gen.ChA.FOpened = d.Ch[0].Opened != 0;
            Gen.ChB.FOpened = d.Ch[1].Opened != 0;
        }
        Gen.Options.FEnableDuplexIntMod = d.EnableDuplexIntMod;
        Gen.Options.FOverModulationNotify = d.OverModulationNotify;
    }

private:
    static void Capture(const TQvGen4Channel& Ch, TChannelData& c) {
        c.Mode = Ch.FMode;
        c.Opened = Ch.FOpened ? 1 : 0;
        c.Frequency = Ch.FFrequency;
        c.Amplitude = Ch.FAmplitude;
        c.Phase = Ch.FPhase;
        c.Tuner = Ch.Tuner.Stored();
        c.IntModulation = Ch.IntModulation.Stored();
        c.IntModWave = Ch.IntModulation.MathFuncType();
        c.IntModCC = Ch.IntModulation.CC();
        c.ExtModulation = Ch.ExtModulation.Stored();
        const TQvGen4LFM& l = Ch.LFM;
        c.FreqTop = l.FFreqTop;
        c.Tinc0 = l.FTinc0;
        c.Tinc1 = l.FTinc1;
        c.Tdec0 = l.FTdec0;
        c.Tdec1 = l.FTdec1;
        const TQvGen4DDSMod& m = Ch.DDSMod;
        c.F = m.FF;
        c.dF = m.FdF;
        c.Fm = m.FFm;
        c.Ph = m.FPh;
        c.dPh = m.FdPh;
        c.T = m.FT;
        c.DDSMode = m.FMode;
        c.DDSType = m.FType;
        c.UseExtTimes = m.FUseExtTimes;
        c.ContBidiRamp = m.FContBidiRamp;
        c.ReadingsCntMin = m.FReadingsCntMin;
        c.DDSCC = m.CC();
        c.DDSWave = m.MathFuncType();
    }

    static void Apply(TQvGen4Channel& Ch, const TChannelData& c) {
        // The mode as saved: no compatibility rules, no events.
        Ch.FMode = static_cast<TQvGen4ModesCommon>(c.Mode);
        Ch.FFrequency = c.Frequency;
        Ch.FAmplitude = c.Amplitude;
        Ch.FPhase = c.Phase;
        Ch.Tuner.LoadStored(c.Tuner);
        Ch.IntModulation.LoadStored(c.IntModulation);
        Ch.IntModulation.SetMathFuncType(static_cast<TMathFuncsTypes>(c.IntModWave));
        Ch.IntModulation.SetCC(c.IntModCC);
        Ch.ExtModulation.LoadStored(c.ExtModulation);
        TQvGen4LFM& l = Ch.LFM;
        l.FFreqTop = c.FreqTop;
        l.FTinc0 = c.Tinc0;
        l.FTinc1 = c.Tinc1;
        l.FTdec0 = c.Tdec0;
        l.FTdec1 = c.Tdec1;
        TQvGen4DDSMod& m = Ch.DDSMod;
        m.FF = c.F;
        m.FdF = c.dF;
        m.FFm = c.Fm;
        m.FPh = c.Ph;
        m.FdPh = c.dPh;
        m.FT = c.T;
        m.FMode = static_cast<TQvGen4DDSmodModes>(c.DDSMode);
        m.FType = static_cast<TQvGen4AFPModes>(c.DDSType);
        m.FUseExtTimes = c.UseExtTimes;
        m.FContBidiRamp = c.ContBidiRamp;
        m.FReadingsCntMin = c.ReadingsCntMin;
        m.SetCC(c.DDSCC);
        m.SetMathFuncType(static_cast<TMathFuncsTypes>(c.DDSWave));
    }
};

std::vector<std::uint8_t> TQvGen4::SaveToBytes() const {
    TGenData d = TQvGen4File::Capture(*this);
    TRecordWriter w;
    Layout(w, d);
    return ToDisk(w.Bytes);
}

void TQvGen4::SaveToFile(const std::filesystem::path& FileName, TQvGen4FileSystem& Files) const {
    switch (Files.Write(FileName, SaveToBytes())) {
    case TQvGen4FileSystem::TStatus::Ok:
        return;
    case TQvGen4FileSystem::TStatus::CannotOpen:
        throw EQvGen4InOutError(OpenError);
    default:
        throw EQvGen4InOutError(WriteError); // a full disk must not pass for a saved set-up
    }
}

bool TQvGen4::LoadFromFile(const std::filesystem::path& FileName, TQvGen4FileSystem& Files) {
    std::vector<std::uint8_t> bytes;
    switch (Files.Read(FileName, SETTINGS_READ_MAX, bytes)) {
    case TQvGen4FileSystem::TStatus::Ok:
        break;
    case TQvGen4FileSystem::TStatus::CannotOpen:
        throw EQvGen4InOutError(OpenError);
    default:
        throw EQvGen4InOutError(ReadError);
    }
    return LoadFromBytes(bytes);
}

bool TQvGen4::LoadFromBytes(const std::vector<std::uint8_t>& Bytes) {
    const std::vector<std::uint8_t> record = FromDisk(Bytes);

    const bool signatureOk = record.size() >= Signature.size() &&
                             std::memcmp(record.data(), Signature.data(), Signature.size()) == 0;
    // A header cut short after a good signature is a truncated file, refused below.
    const bool versionOk = record.size() < 8 || (record[4] == Version && record[5] == 0 &&
                                                 record[6] == 0 && record[7] == 0);
    if (!signatureOk || !versionOk) {
        if (OnErrorFile) {
            OnErrorFile(*this);
        }
        return false;
    }
    if (record.size() < RecordSize) {
        throw EQvGen4InOutError(QvGen4Message(
            QvGen4Text::FileShort, {std::to_string(record.size()), std::to_string(RecordSize)}));
    }

    TGenData d;
    TRecordReader r(record);
    Layout(r, d); // throws on a damaged value, before anything is applied
    CheckRecord(d);

    {
        // No setter below may start a cycle; the batch's end runs the one.
        TQvGen4UpdateBatch batch(*this);
        TQvGen4File::Apply(*this, d);
    }
    return true;
}

std::vector<std::uint8_t> TQvGen4::RunningRecord() const {
    TGenData d = TQvGen4File::Capture(*this);
    TRecordWriter w;
    Layout(w, d);
    return w.Bytes;
}

void TQvGen4::RestoreRunning() {
    if (FRunning.empty()) {
        return;
    }
    TGenData d;
    TRecordReader r(FRunning, false); // made by RunningRecord: nothing to refuse
    Layout(r, d);
    TQvGen4File::Apply(*this, d, true);
}
