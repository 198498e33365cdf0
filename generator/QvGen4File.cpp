// The generator settings file: "QvG4", version 1, then one fixed record of every persistent
// field. Integers are 32-bit and doubles IEEE binary64, both least significant byte first;
// booleans and enumerations one byte. On disk every 0x0A of the record is preceded by 0x0D (the
// format was first written through a text-mode stream); the translation is done here, so that the
// bytes are the same on every platform.
//
// Loading reads and checks the whole record before it touches the model: a file that is cut
// short or holds a value no setter can have stored (an enumeration out of range, a number that
// is not finite, a multiplier the clock cannot take) is refused with the model unchanged.
#include "QvGen4.h"
#include "QvGen4Errors.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::array<std::uint8_t, 4> Signature = {'Q', 'v', 'G', '4'};
constexpr std::int32_t Version = 1;
constexpr std::size_t RecordSize = 475; // signature and version included

const char* const OpenError = "Ошибка при открытии файла";
const char* const WriteError = "Ошибка при записи файла";
const char* const ReadError = "Ошибка при чтении файла";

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
    template <class Valid> void I32(std::int32_t V, Valid, const std::string&) { I32(V); }
    void F64(double V, const std::string&) { Little(std::bit_cast<std::uint64_t>(V), 8); }

private:
    void Little(std::uint64_t V, int Count) {
        for (int i = 0; i < Count; ++i) {
            Bytes.push_back(static_cast<std::uint8_t>(V >> (8 * i)));
        }
    }
};

// Takes the record apart; refuses bytes that no set-up can have written.
class TRecordReader {
public:
    explicit TRecordReader(const std::vector<std::uint8_t>& Bytes) : FBytes(Bytes) {}

    void Bool(bool& V, const std::string& Name) {
        const std::uint8_t b = Next();
        if (b > 1) {
            Damaged(Name, std::to_string(b));
        }
        V = b != 0;
    }
    template <class E, class Valid> void Enum(E& V, Valid IsValid, const std::string& Name) {
        const std::uint8_t b = Next();
        if (!IsValid(b)) {
            Damaged(Name, std::to_string(b));
        }
        V = static_cast<E>(b);
    }
    void Ignored(std::uint8_t& V) { V = Next(); }
    void I32(std::int32_t& V) {
        V = static_cast<std::int32_t>(static_cast<std::uint32_t>(Little(4)));
    }
    template <class Valid> void I32(std::int32_t& V, Valid IsValid, const std::string& Name) {
        I32(V);
        if (!IsValid(V)) {
            Damaged(Name, std::to_string(V));
        }
    }
    // No setter stores a number that is not finite; such a value would reach the registers.
    void F64(double& V, const std::string& Name) {
        V = std::bit_cast<double>(Little(8));
        if (std::isnan(V)) {
            Damaged(Name, "nan");
        }
        if (std::isinf(V)) {
            Damaged(Name, V > 0 ? "inf" : "-inf");
        }
    }

    [[noreturn]] static void Damaged(const std::string& Name, const std::string& Value) {
        throw EQvGen4InOutError("Файл настроек генератора повреждён: недопустимое значение " +
                                Value + " поля " + Name);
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
    io.F64(c.Frequency, name("Frequency"));
    io.F64(c.Amplitude, name("Amplitude"));
    io.F64(c.Phase, name("Phase"));

    io.Enum(c.Tuner.Type, UpTo(QGAFPms_phase), name("Tuner.Type"));
    io.I32(c.Tuner.Scale);
    io.Bool(c.Tuner.ADCTimerEnabled, name("Tuner.ADCTimerEnabled"));
    io.I32(c.Tuner.ADCTimerInterval);

    io.Enum(c.IntModulation.Type, UpTo(QGAFPms_phase), name("IntModulation.Type"));
    io.I32(c.IntModulation.Fm);
    io.I32(c.IntModulation.dA);
    io.I32(c.IntModulation.dF);
    io.I32(c.IntModulation.dPh);
    io.Enum(c.IntModWave, UpTo(QMFT_rect), name("IntModulation.MathFuncType"));
    io.F64(c.IntModCC, name("IntModulation.CC"));

    io.Enum(c.ExtModulation.Type, UpTo(QGAFPms_phase), name("ExtModulation.Type"));
    io.I32(c.ExtModulation.Scale);

    io.I32(c.FreqTop);
    io.I32(c.Tinc0);
    io.I32(c.Tinc1);
    io.I32(c.Tdec0);
    io.I32(c.Tdec1);

    auto item = [&](const char* Field, std::size_t i) {
        return name(Field) + "[" + std::to_string(i) + "]";
    };
    for (std::size_t i = 0; i < c.F.size(); ++i) {
        io.F64(c.F[i], item("DDSMod.F", i));
    }
    io.F64(c.dF, name("DDSMod.dF"));
    io.F64(c.Fm, name("DDSMod.Fm"));
    for (std::size_t i = 0; i < c.Ph.size(); ++i) {
        io.F64(c.Ph[i], item("DDSMod.Ph", i));
    }
    io.F64(c.dPh, name("DDSMod.dPh"));
    for (std::size_t i = 0; i < c.T.size(); ++i) {
        io.F64(c.T[i], item("DDSMod.T", i));
    }
    io.Enum(c.DDSMode, UpTo(QGTMs_User), name("DDSMod.Mode"));
    // Keying has no amplitude form (its setter refuses it): a file carrying one is damaged.
    io.Enum(
        c.DDSType, [](std::uint8_t b) { return b == QGAFPms_freq || b == QGAFPms_phase; },
        name("DDSMod.Type"));
    io.Bool(c.UseExtTimes, name("DDSMod.UseExtTimes"));
    io.Bool(c.ContBidiRamp, name("DDSMod.ContBidiRamp"));
    io.I32(c.ReadingsCntMin);
    io.F64(c.DDSCC, name("DDSMod.CC"));
    io.Enum(c.DDSWave, UpTo(QMFT_rect), name("DDSMod.MathFuncType"));
}

template <class IO> void Layout(IO& io, TGenData& d) {
    for (std::uint8_t& b : d.Signature) {
        io.Ignored(b);
    }
    io.I32(d.Version);
    io.Bool(d.UseExtRefFreq, "UseExtRefFreq");
    // What SetFreqScale can store: 0 (no multiplier) or FREQSCALE_MIN to FREQSCALE_MAX.
    io.I32(
        d.FreqScale,
        [](std::int32_t v) {
            return v == 0 || (v >= TQvGen4::FREQSCALE_MIN && v <= TQvGen4::FREQSCALE_MAX);
        },
        "FreqScale");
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

    // Every value has been checked; nothing here can refuse the file any more.
    static void Apply(TQvGen4& Gen, const TGenData& d) {
        Gen.FUseExtRefFreq = d.UseExtRefFreq;
        Gen.FFreqScale = d.FreqScale;
        // Stored as saved also with the built-in reference: the target's own external clock
        // must not stay behind under a file that says otherwise.
        Gen.FRefFreq = d.RefFreq;
        Gen.CalcGenFreq();
        Apply(Gen.ChA, d.Ch[0]);
        Apply(Gen.ChB, d.Ch[1]);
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
        throw EQvGen4InOutError("Файл настроек генератора повреждён: запись обрывается после " +
                                std::to_string(record.size()) + " из " +
                                std::to_string(RecordSize) + " байт");
    }

    TGenData d;
    TRecordReader r(record);
    Layout(r, d); // throws on a damaged value, before anything is applied

    {
        // No setter below may start a cycle; the batch's end runs the one.
        TQvGen4UpdateBatch batch(*this);
        TQvGen4File::Apply(*this, d);
    }
    return true;
}
