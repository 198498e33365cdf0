// The settings file: round trips, the CR LF form on disk, refused files leaving the model as it
// was, and the single update cycle after a load.
#include "QvGen4Errors.h"
#include "QvGen4Fixture.h"
#include "QvSetUpFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <iterator>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using ::testing::HasSubstr;

namespace {

using TBytes = std::vector<std::uint8_t>;

// A file in the temporary directory, removed afterwards.
struct TTempFile {
    std::filesystem::path Path;
    // Builds the path from the temporary directory and a name carrying the process id, so two test
    // processes that use the same Name do not share one file.
    explicit TTempFile(const std::string& Name)
        : Path(std::filesystem::temp_directory_path() /
               ("qvgen4_" + std::to_string(::getpid()) + "_" + Name)) {}
    // Removes the file through the error_code overload, so a file that was never created, or is
    // already gone, raises nothing from the destructor.
    ~TTempFile() {
        std::error_code ec;
        std::filesystem::remove(Path, ec);
    }
    // Reads the whole file as raw bytes. Binary mode keeps every CR and LF exactly as stored,
    // which the line-feed cases compare byte by byte. A missing file gives an empty vector.
    TBytes Read() const {
        std::ifstream in(Path, std::ios::binary);
        return TBytes(std::istreambuf_iterator<char>(in), {});
    }
    // Truncates the file and writes the bytes unchanged. The tests use it to plant spoilt records
    // on disk behind the model's back.
    void Write(const TBytes& Bytes) const {
        std::ofstream out(Path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    }
};

// Every persistent value, read through the public getters.
std::string Snapshot(const TQvGen4& G) {
    // Builds one text from the header values and then one line per channel, with the parts of each
    // channel separated by " | ". Two models count as equal here exactly when these strings match.
    std::ostringstream s;
    // Seventeen significant digits make every distinct double print differently, so a value
    // altered only in its last bit still shows up in the comparison.
    s.precision(17);
    s << G.UseExtRefFreq() << ' ' << G.FreqScale() << ' ' << G.RefFreq() << ' ' << G.GenFreq()
      << ' ' << G.Options.EnableDuplexIntMod() << ' ' << G.Options.OverModulationNotify();
    // Both channels go through the same base-class pointer, so one loop prints each channel's
    // fields in the same order.
    for (const TQvGen4Channel* ch :
         {static_cast<const TQvGen4Channel*>(&G.ChA), static_cast<const TQvGen4Channel*>(&G.ChB)}) {
        const auto& t = ch->Tuner;
        const auto& im = ch->IntModulation;
        const auto& em = ch->ExtModulation;
        const auto& l = ch->LFM;
        const auto& m = ch->DDSMod;
        // Enumerations are printed through int and booleans as 0 or 1, so a stored value of any
        // kind appears as a plain number.
        s << "\n"
          << int(ch->Mode()) << ' ' << ch->Frequency() << ' ' << ch->Amplitude() << ' '
          << ch->Phase() << " | " << int(t.Type()) << ' ' << t.Scale() << ' ' << t.ADCTimerEnabled()
          << ' ' << t.ADCTimerInterval() << " | " << int(im.Type()) << ' ' << im.Fm() << ' '
          << im.dA() << ' ' << im.dF() << ' ' << im.dPh() << ' ' << int(im.MathFuncType()) << ' '
          << im.CC() << " | " << int(em.Type()) << ' ' << em.Scale() << " | " << l.FreqTop() << ' '
          << l.Tinc0() << ' ' << l.Tinc1() << ' ' << l.Tdec0() << ' ' << l.Tdec1() << " | "
          << m.F1() << ' ' << m.F2() << ' ' << m.F3() << ' ' << m.F4() << ' ' << m.dF() << ' '
          << m.Fm() << ' ' << m.Ph1() << ' ' << m.Ph2() << ' ' << m.Ph3() << ' ' << m.Ph4() << ' '
          << m.dPh() << ' ' << m.T1() << ' ' << m.T2() << ' ' << m.T3() << ' ' << m.T4() << ' '
          << int(m.Mode()) << ' ' << int(m.Type()) << ' ' << m.UseExtTimes() << ' '
          << m.ContBidiRamp() << ' ' << m.ReadingsCntMin() << ' ' << m.CC() << ' '
          << int(m.MathFuncType());
    }
    return s.str();
}

// A value other than the default in every field; K tells the channels apart.
void FillChannel(TQvGen4Channel& Ch, int K) {
    // K is 0 for A and 1 for B, so each field differs between the channels as well as from the
    // default. For example, A's frequency is 12345.678 and B's is 12346.678.
    Ch.Set_sinFrequency(12345.678 + K);
    Ch.Set_sinAmplitude(77.7 - K);
    Ch.SetPhase(123.4 + K);
    Ch.Tuner.SetType(QGAFPms_phase);
    Ch.Tuner.SetScale(17 - K);
    Ch.Tuner.SetADCTimerEnabled(true);
    Ch.Tuner.SetADCTimerInterval(250 + K);
    Ch.IntModulation.SetType(QGAFPms_ampl);
    Ch.IntModulation.SetFm(2345 + K);
    Ch.IntModulation.SetdA(33 + K);
    Ch.IntModulation.SetdF(4567 + K);
    Ch.IntModulation.SetdPh(77 + K);
    Ch.IntModulation.SetMathFuncType(QMFT_triangle);
    Ch.IntModulation.SetCC(0.25 + 0.1 * K);
    Ch.ExtModulation.SetType(QGAFPms_phase);
    Ch.ExtModulation.SetScale(19 - K);
    // The sweep top is set after the carrier. Set_sinFrequency raises FreqTop to the carrier's
    // whole part (12345 here), and 54321 + K lies above that, so the value set here stays.
    Ch.LFM.SetFreqTop(54321 + K);
    Ch.LFM.SetTinc0(11 + K);
    Ch.LFM.SetTinc1(22 + K);
    Ch.LFM.SetTdec0(33 + K);
    Ch.LFM.SetTdec1(44 + K);
    auto& m = Ch.DDSMod;
    m.SetF1(1111.5 + K);
    m.SetF2(2222.5 + K);
    m.SetF3(3333.5 + K);
    m.SetF4(4444.5 + K);
    m.Set_dF(1234.5 + K);
    m.SetFm(9876.5 + K);
    m.SetPh1(10.5 + K);
    m.SetPh2(20.5 + K);
    m.SetPh3(30.5 + K);
    m.SetPh4(40.5 + K);
    m.Set_dPh(45.5 + K);
    m.SetT1(100.5 + K);
    m.SetT2(200.5 + K);
    m.SetT3(300.5 + K);
    m.SetT4(400.5 + K);
    m.SetMode(QGTMs_QxSK);
    m.SetType(QGAFPms_phase);
    m.SetUseExtTimes(true);
    m.SetContBidiRamp(true);
    m.SetReadingsCntMin(100 + K);
    m.SetCC(0.75 - 0.1 * K);
    m.SetMathFuncType(QMFT_rect);
}

// Turns the external reference on so that RefFreq and FreqScale hold values of their own, and sets
// the channel modes only after all their fields.
void Fill(TQvGen4& G) {
    G.SetUseExtRefFreq(true);
    G.SetRefFreq(20.5);
    G.SetFreqScale(10);
    G.Options.SetEnableDuplexIntMod(true);
    G.Options.SetOverModulationNotify(false);
    FillChannel(G.ChA, 0);
    FillChannel(G.ChB, 1);
    // A and B end in different modes, so a load that swapped or merged the channels would show in
    // the snapshot.
    G.ChA.SetMode(QGMdC_LFM);
    G.ChB.SetMode(QGMdC_DDSMod);
}

// Offsets in the record.
constexpr std::size_t ChA = 21, ChB = 247;
// FreqScale is an int32 at 9 to 12 and RefFreq a double at 13 to 20, so channel A starts at 21.
// Each channel takes 247 - 21 = 226 bytes, channel B ends at 473, and the two Options flags fill
// bytes 473 and 474 of the 475.
constexpr std::size_t FreqScaleAt = 9, RefFreqAt = 13;

// Writes the Count low bytes of V, least significant first. For example, V = 0x0A0D with Count 4
// gives 0D 0A 00 00. At + Count must not pass the end of B.
void PutLittle(TBytes& B, std::size_t At, std::uint64_t V, int Count) {
    for (int i = 0; i < Count; ++i) {
        B[At + i] = static_cast<std::uint8_t>(V >> (8 * i));
    }
}
void PutF64(TBytes& B, std::size_t At, double V) {
    // bit_cast keeps the exact bits, so NaN, the infinities and huge values reach the record as
    // given, past every setter's check.
    PutLittle(B, At, std::bit_cast<std::uint64_t>(V), 8);
}
void PutI32(TBytes& B, std::size_t At, std::int32_t V) {
    // The cast to uint32 keeps a negative number's two's-complement bytes: -1 becomes FF FF FF FF.
    PutLittle(B, At, static_cast<std::uint32_t>(V), 4);
}
constexpr double Inf = std::numeric_limits<double>::infinity();

} // namespace

TEST(SettingsFile, RoundTripOfEveryField) {
    TTempFile file("roundtrip");
    TQvGen4 source;
    Fill(source);
    source.SaveToFile(file.Path, QvSetUpFiles());

    TQvGen4 target;
    // Guards against a pass that proves nothing: if Fill changed no getter value, the equality
    // after loading would hold trivially.
    ASSERT_NE(Snapshot(target), Snapshot(source));
    EXPECT_TRUE(target.LoadFromFile(file.Path, QvSetUpFiles()));
    EXPECT_EQ(Snapshot(target), Snapshot(source));

    // Saving what was loaded gives the same bytes.
    TTempFile again("roundtrip2");
    target.SaveToFile(again.Path, QvSetUpFiles());
    // A second save of the loaded model must match the first byte for byte. This compares the
    // whole file and not only the values Snapshot prints.
    EXPECT_EQ(again.Read(), file.Read());
    // The file is the record's bytes as they stand; they load without a file as well.
    EXPECT_EQ(source.SaveToBytes(), file.Read());
    TQvGen4 direct;
    EXPECT_TRUE(direct.LoadFromBytes(file.Read()));
    EXPECT_EQ(Snapshot(direct), Snapshot(source));
}

TEST(SettingsFile, DefaultRecordLayout) {
    // Pins the size of the default record and selected bytes of it, so a change in field order or
    // width shows up here.
    TTempFile file("default");
    TQvGen4 gen;
    gen.SaveToFile(file.Path, QvSetUpFiles());
    const TBytes disk = file.Read();
    ASSERT_EQ(disk.size(), 475u); // no 0x0A in the default record
    // Signature, version 1, UseExtRefFreq 0, FreqScale 16, RefFreq 25.0.
    EXPECT_EQ(HexBytes(TBytes(disk.begin(), disk.begin() + 21)),
              "51 76 47 34 01 00 00 00 00 10 00 00 00 00 00 00 00 00 00 39 40");
    // Channel A: mode slot, Frequency 1000.0; Options at the end: duplex off, notify on.
    EXPECT_EQ(HexBytes(TBytes(disk.begin() + ChA, disk.begin() + ChA + 12)),
              "00 00 00 00 00 00 00 00 00 40 8F 40");
    // The last two bytes are the Options flags at 473 and 474.
    EXPECT_EQ(HexBytes(TBytes(disk.end() - 2, disk.end())), "00 01");
}

TEST(SettingsFile, LineFeedsGoToDiskAsCarriageReturnLineFeed) {
    struct TCase {
        const char* Name;
        // Scale occupies 50 to 53 (ChA + 29) and the interval 55 to 58 (ChA + 34), with
        // ADCTimerEnabled at 54 between them.
        std::int32_t Scale, Interval; // ChA's tuner: Scale at 50, ADCTimerInterval at 55
        const char* Disk;             // bytes 50 to 60 on disk
        std::size_t Size;
    };
    // First case: an interval of 10 stores byte 0A at 55, which reaches disk as 0D 0A and makes
    // the file 476 bytes. Second case: a Scale of 0x0A0D already holds CR LF and still gains a CR
    // before its LF, giving 0D 0D 0A. Third case: a lone 0D is written as it stands and the size
    // stays 475.
    const TCase cases[] = {
        {"LF", 0, 10, "00 00 00 00 00 0D 0A 00 00 00 00", 476},
        {"CR LF", 0x0A0D, 500, "0D 0D 0A 00 00 00 F4 01 00 00 00", 476},
        {"lone CR", 0x0D, 500, "0D 00 00 00 00 F4 01 00 00 00 E8", 475},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempFile file("lf");
        TQvGen4 source;
        source.ChA.Tuner.SetScale(c.Scale);
        source.ChA.Tuner.SetADCTimerInterval(c.Interval);
        source.SaveToFile(file.Path, QvSetUpFiles());
        const TBytes disk = file.Read();
        ASSERT_EQ(disk.size(), c.Size);
        EXPECT_EQ(HexBytes(TBytes(disk.begin() + 50, disk.begin() + 61)), c.Disk);

        // These expectations require loading to turn each CR LF written on saving back into one LF
        // and to leave other CR bytes alone; otherwise scale and interval would read back shifted.
        TQvGen4 target;
        EXPECT_TRUE(target.LoadFromFile(file.Path, QvSetUpFiles()));
        EXPECT_EQ(target.ChA.Tuner.Scale(), c.Scale);
        EXPECT_EQ(target.ChA.Tuner.ADCTimerInterval(), c.Interval);
        EXPECT_EQ(Snapshot(target), Snapshot(source));
    }
}

TEST(SettingsFile, RefusedFilesLeaveTheModelAsItWas) {
    TTempFile good("good");
    TQvGen4().SaveToFile(good.Path, QvSetUpFiles());
    const TBytes record = good.Read();
    ASSERT_EQ(record.size(), 475u); // disk form equals the record: offsets apply as they are

    // With ErrorFile, LoadFromFile returns false and raises OnErrorFile once. With Damaged, it
    // throws EQvGen4InOutError naming the cause and leaves OnErrorFile silent.
    enum TOutcome { ErrorFile, Damaged };
    struct TCase {
        const char* Name;
        std::function<void(TBytes&)> Spoil;
        TOutcome Outcome;
        const char* Message;
    };
    // ChA + 38 + 17 = 76 is A's IntModulation waveform byte. ChB + 28 is B's tuner type, ChB + 89
    // + 120 and ChB + 89 + 121 are B's keying Mode and Type, and 474 is the last Options flag. Cut
    // files name the count of bytes read out of 475. A negative NaN must still be reported with
    // "nan" in the text.
    const TCase cases[] = {
        {"signature", [](TBytes& b) { b[3] = '5'; }, ErrorFile, ""},
        {"version 2", [](TBytes& b) { b[4] = 2; }, ErrorFile, ""},
        {"empty", [](TBytes& b) { b.clear(); }, ErrorFile, ""},
        {"cut in the header", [](TBytes& b) { b.resize(6); }, Damaged, "после 6 из 475"},
        {"cut in channel B", [](TBytes& b) { b.resize(300); }, Damaged, "после 300 из 475"},
        {"last byte missing", [](TBytes& b) { b.pop_back(); }, Damaged, "после 474 из 475"},
        {"mode 9", [](TBytes& b) { b[ChA] = 9; }, Damaged, "9 поля ChA.Mode"},
        {"waveform 7", [](TBytes& b) { b[ChA + 38 + 17] = 7; }, Damaged,
         "7 поля ChA.IntModulation.MathFuncType"},
        {"tuner type 3", [](TBytes& b) { b[ChB + 28] = 3; }, Damaged, "3 поля ChB.Tuner.Type"},
        {"keying by amplitude", [](TBytes& b) { b[ChB + 89 + 121] = QGAFPms_ampl; }, Damaged,
         "1 поля ChB.DDSMod.Type"},
        {"keying mode 3", [](TBytes& b) { b[ChB + 89 + 120] = 3; }, Damaged,
         "3 поля ChB.DDSMod.Mode"},
        {"boolean 2", [](TBytes& b) { b[474] = 2; }, Damaged,
         "2 поля Options.OverModulationNotify"},
        {"carrier NaN", [](TBytes& b) { PutF64(b, ChA + 4, std::nan("")); }, Damaged,
         "nan поля ChA.Frequency"},
        {"reference +inf", [](TBytes& b) { PutF64(b, RefFreqAt, Inf); }, Damaged,
         "значение inf поля RefFreq"},
        {"keying rate -inf", [](TBytes& b) { PutF64(b, ChB + 129, -Inf); }, Damaged,
         "-inf поля ChB.DDSMod.Fm"},
        {"phase NaN", [](TBytes& b) { PutF64(b, ChB + 20, -std::nan("")); }, Damaged,
         "nan поля ChB.Phase"},
        {"multiplier 3", [](TBytes& b) { PutI32(b, FreqScaleAt, 3); }, Damaged,
         "значение 3 поля FreqScale"},
        {"multiplier 21", [](TBytes& b) { PutI32(b, FreqScaleAt, 21); }, Damaged,
         "значение 21 поля FreqScale"},
        {"multiplier 2^31-1", [](TBytes& b) { PutI32(b, FreqScaleAt, 2147483647); }, Damaged,
         "значение 2147483647 поля FreqScale"},
        {"multiplier -1", [](TBytes& b) { PutI32(b, FreqScaleAt, -1); }, Damaged,
         "значение -1 поля FreqScale"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case spoils a fresh copy of the good record, so no case builds on the damage of an
        // earlier one.
        TBytes spoilt = record;
        c.Spoil(spoilt);
        TTempFile file("spoilt");
        file.Write(spoilt);

        TGenOnRecorder r; // open, AutoUpdate on: a refused file must not reach the instrument
        // The model is filled, activated and its writes cleared before the load, so any frame
        // recorded afterwards could only come from the refused file.
        Fill(*r.Gen);
        r.Gen->SetActive(true);
        r.Link->ClearWrites();
        const std::string before = Snapshot(*r.Gen);
        int errorFile = 0;
        // Counts OnErrorFile calls, which tells the quiet refusal (false plus one call) apart from
        // the exception (no call).
        r.Gen->OnErrorFile = [&](TQvGen4&) { ++errorFile; };
        if (c.Outcome == ErrorFile) {
            EXPECT_FALSE(r.Gen->LoadFromFile(file.Path, QvSetUpFiles()));
            EXPECT_EQ(errorFile, 1);
        } else {
            try {
                r.Gen->LoadFromFile(file.Path, QvSetUpFiles());
                // Reaching this line means the damaged file loaded without an exception.
                ADD_FAILURE() << "loaded";
            } catch (const EQvGen4InOutError& e) {
                EXPECT_THAT(e.what(), HasSubstr("Файл настроек генератора повреждён"));
                EXPECT_THAT(e.what(), HasSubstr(c.Message));
            }
            EXPECT_EQ(errorFile, 0);
        }
        // After either kind of refusal, every value must match the earlier snapshot, AutoUpdate
        // must be on again and nothing may have been sent. A loader that stored fields while still
        // reading, or left AutoUpdate off, fails here.
        EXPECT_EQ(Snapshot(*r.Gen), before);
        EXPECT_TRUE(r.Gen->AutoUpdate());
        EXPECT_TRUE(r.Link->Writes().empty());
    }
}

// Every number of the record with values its setter refuses (and that are not the value it
// starts with): the file is refused as damaged, naming the field and what it may hold, and the
// model stays as it was. Tuner.Scale and ExtModulation.Scale take any depth.
TEST(SettingsFile, ValuesNoSetterTakesAreRefusedAsDamaged) {
    constexpr double Huge = 1e308;
    constexpr std::int32_t IntMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t IntMax = std::numeric_limits<std::int32_t>::max();
    // Double chooses an 8-byte double write or a 4-byte int32 write. Bad holds only values the
    // field's setter refuses.
    struct TField {
        std::string Name; // after "ChA." / "ChB." for a channel's field
        std::size_t At;   // in the channel record, or in the whole record for the clock
        bool Double;
        std::vector<double> Bad;
    };
    std::vector<TField> fields = {
        {"Frequency", 4, true, {399.9, 200000.5, Huge, -Huge}},
        {"Amplitude", 12, true, {0, -1, 100.5, Huge}},
        {"Phase", 20, true, {360, -0.5, Huge}},
        {"Tuner.ADCTimerInterval", 34, false, {-1, IntMin}},
        {"IntModulation.Fm", 39, false, {0, -1, 20001, IntMax}},
        {"IntModulation.dA", 43, false, {-1, 101}},
        {"IntModulation.dF", 47, false, {-1, 2000001}},
        {"IntModulation.dPh", 51, false, {-1, 181}},
        {"IntModulation.CC", 56, true, {-0.1, 1.5, Huge}},
        {"LFM.FreqTop", 69, false, {999, -1, 200001, 1717986, IntMax}},
        {"LFM.Tinc0", 73, false, {9, -1, 10000001, IntMax}},
        {"LFM.Tinc1", 77, false, {9, IntMin}},
        {"LFM.Tdec0", 81, false, {9, 10000001}},
        {"LFM.Tdec1", 85, false, {-1, 10000001}},
        {"DDSMod.dF", 121, true, {-1, 2000001, Huge}},
        {"DDSMod.Fm", 129, true, {199, 1500001, Huge}},
        {"DDSMod.dPh", 169, true, {-1, 181}},
        {"DDSMod.ReadingsCntMin", 213, false, {15, 1025, -1}},
        {"DDSMod.CC", 217, true, {-1, 2}},
    };
    // The four keying frequencies, phases and times sit at 8-byte steps: F[i] at 89 + 8i, Ph[i] at
    // 137 + 8i and T[i] at 177 + 8i. So F[3] lies at 113 and T[3] at 201, just before dF at 121
    // and ReadingsCntMin at 213.
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string n = "[" + std::to_string(i) + "]";
        fields.push_back({"DDSMod.F" + n, 89 + 8 * i, true, {399, 200001, -Huge}});
        fields.push_back({"DDSMod.Ph" + n, 137 + 8 * i, true, {360, -1}});
        fields.push_back({"DDSMod.T" + n, 177 + 8 * i, true, {19, 1300001, -Huge}});
    }
    struct TCase {
        std::string Name;
        std::size_t At;
        bool Double;
        double Value;
    };
    std::vector<TCase> cases;
    // Every bad value of every field is planted in both channels at base + At. For example,
    // IntModulation.dA = 101 goes to 21 + 43 = 64 for A and to 247 + 43 = 290 for B.
    for (const auto& f : fields) {
        for (const auto& [ch, base] :
             {std::pair<std::string, std::size_t>{"ChA.", ChA}, {"ChB.", ChB}}) {
            for (double v : f.Bad) {
                cases.push_back({ch + f.Name, base + f.At, f.Double, v});
            }
        }
    }
    // The clock (external reference on in the base record).
    for (double v : {0.0, -25e6, 1e-300, Huge, 1000.0}) {
        cases.push_back({"RefFreq", RefFreqAt, true, v});
    }
    for (double v : {0.0, 3.0, 21.0, -1.0}) {
        cases.push_back({"FreqScale", FreqScaleAt, false, v});
    }

    TTempFile good("fields");
    {
        TQvGen4 source;
        source.SetUseExtRefFreq(true);
        source.SaveToFile(good.Path, QvSetUpFiles());
    }
    const TBytes record = good.Read();
    ASSERT_EQ(record.size(), 475u);
    // One filled target serves every case. Each refusal must leave it at the snapshot, so a load
    // that changed it once would also make every later case fail.
    TQvGen4 target;
    Fill(target);
    const std::string before = Snapshot(target);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name + " = " + std::to_string(c.Value));
        TBytes spoilt = record;
        if (c.Double) {
            PutF64(spoilt, c.At, c.Value);
        } else {
            // Integer bad values are whole and within int32, IntMin and IntMax included, so they
            // survive the trip through double and this cast unchanged.
            PutI32(spoilt, c.At, static_cast<std::int32_t>(c.Value));
        }
        TTempFile file("field");
        file.Write(spoilt);
        try {
            target.LoadFromFile(file.Path, QvSetUpFiles());
            ADD_FAILURE() << "loaded";
        } catch (const EQvGen4InOutError& e) {
            EXPECT_THAT(e.what(), HasSubstr("Файл настроек генератора повреждён"));
            // The message must name the field with its channel prefix and go on to state what the
            // field may hold.
            EXPECT_THAT(e.what(), HasSubstr(" поля " + c.Name + " (допустимо "));
        }
        EXPECT_EQ(Snapshot(target), before);
    }

    // With the built-in reference the file holds the built-in clock, nothing else.
    for (const auto& [at, name] :
         {std::pair<std::size_t, const char*>{RefFreqAt, "RefFreq"}, {FreqScaleAt, "FreqScale"}}) {
        TQvGen4 builtin;
        builtin.SaveToFile(good.Path, QvSetUpFiles());
        TBytes spoilt = good.Read();
        if (at == RefFreqAt) {
            PutF64(spoilt, at, 10);
        } else {
            PutI32(spoilt, at, 8);
        }
        good.Write(spoilt);
        try {
            target.LoadFromFile(good.Path, QvSetUpFiles());
            ADD_FAILURE() << "loaded";
        } catch (const EQvGen4InOutError& e) {
            EXPECT_THAT(e.what(),
                        HasSubstr(std::string(" поля ") + name + " (допустимо с встроенной"));
        }
    }
}

// Every set-up the program can save loads back: the checks of the reader refuse no value a
// setter can store (the multiplier's extremes, its 0 for "below 4", any mode).
TEST(SettingsFile, SavedSetUpsLoadBack) {
    struct TCase {
        const char* Name;
        std::function<void(TQvGen4&)> Setup;
    };
    // Each Setup runs on a fresh model. Setters that refuse or clamp a value leave some stored
    // state, and whatever that state is must survive the save and load unchanged.
    const TCase cases[] = {
        {"start values", [](TQvGen4&) {}},
        {"every field", Fill},
        {"multiplier below 4 refused",
         [](TQvGen4& G) {
             G.SetUseExtRefFreq(true);
             G.SetFreqScale(3);
         }},
        {"multiplier 4",
         [](TQvGen4& G) {
             G.SetUseExtRefFreq(true);
             G.SetFreqScale(4);
         }},
        {"multiplier above 20 stored as 20",
         [](TQvGen4& G) {
             // The reference of 0.5 lets a multiplier of 400 be requested. The reader must accept
             // whatever the setter stored for it.
             G.SetUseExtRefFreq(true);
             G.SetRefFreq(0.5);
             G.SetFreqScale(400);
         }},
        {"two sines at the band's ends",
         [](TQvGen4& G) {
             G.ChA.SetMode(QGMdC_gen);
             G.ChA.Set_sinFrequency(400);
             G.ChB.SetMode(QGMdC_gen);
             G.ChB.Set_sinFrequency(200000);
             G.ChB.Set_sinAmplitude(0);
         }},
        {"internal modulation on both",
         [](TQvGen4& G) {
             G.ChA.SetMode(QGMdC_IntModulation);
             G.ChB.SetMode(QGMdC_IntModulation);
         }},
        {"keying on A, sweep on B",
         [](TQvGen4& G) {
             G.ChA.SetMode(QGMdC_DDSMod);
             G.ChB.SetMode(QGMdC_LFM);
         }},
        {"slowest clock",
         [](TQvGen4& G) {
             G.SetUseExtRefFreq(true);
             G.SetRefFreq(TQvGen4::REFFREQ_MIN);
             G.SetFreqScale(TQvGen4::FREQSCALE_MIN);
         }},
        {"fastest clock",
         [](TQvGen4& G) {
             G.SetUseExtRefFreq(true);
             G.SetRefFreq(TQvGen4::REFFREQ_MAX);
             G.SetFreqScale(TQvGen4::FREQSCALE_MAX);
         }},
        {"carriers at their extremes",
         [](TQvGen4& G) {
             G.ChA.SetMode(QGMdC_gen);
             G.ChA.Set_sinFrequency(400);
             G.ChA.Set_sinAmplitude(1e-9);
             G.ChA.SetPhase(359.999999);
             G.ChB.SetMode(QGMdC_gen);
             G.ChB.Set_sinFrequency(200000);
             G.ChB.Set_sinAmplitude(100);
             G.ChB.SetPhase(0);
         }},
        {"internal modulation at its extremes",
         [](TQvGen4& G) {
             for (auto [ch, lo] :
                  {std::pair<TQvGen4Channel*, bool>{&G.ChA, true}, {&G.ChB, false}}) {
                 auto& im = ch->IntModulation;
                 im.SetFm(lo ? 1 : 20000);
                 im.SetdA(lo ? 0 : 100);
                 im.SetdF(lo ? 0 : 2000000);
                 im.SetdPh(lo ? 0 : 180);
                 im.SetCC(lo ? 0 : 1);
                 ch->SetMode(QGMdC_IntModulation);
             }
         }},
        {"sweeps at their extremes",
         [](TQvGen4& G) {
             G.ChA.Set_sinFrequency(200000); // the top follows
             // Member-function pointers let one loop set all four sweep times: A gets 10 and B
             // gets 10000000, the ends the setters take while the reader refuses 9 and 10000001.
             for (auto set : {&TQvGen4LFM::SetTinc0, &TQvGen4LFM::SetTinc1, &TQvGen4LFM::SetTdec0,
                              &TQvGen4LFM::SetTdec1}) {
                 (G.ChA.LFM.*set)(10);
                 (G.ChB.LFM.*set)(10000000);
             }
             G.ChB.Set_sinFrequency(400.75); // the top follows in whole kHz: 400
             G.ChB.SetMode(QGMdC_LFM);
             G.ChA.SetMode(QGMdC_LFM);
         }},
        {"keying at its extremes",
         [](TQvGen4& G) {
             // A takes the low end of each keying field and B the high end. F1 and F4 take
             // opposite ends, so both band limits appear in each channel.
             for (auto [ch, lo] :
                  {std::pair<TQvGen4Channel*, bool>{&G.ChA, true}, {&G.ChB, false}}) {
                 auto& m = ch->DDSMod;
                 m.SetF1(lo ? 400 : 200000);
                 m.SetF4(lo ? 200000 : 400);
                 m.Set_dF(lo ? 0 : 2000000);
                 m.SetFm(lo ? 200 : 1500000);
                 m.SetPh2(lo ? 0 : 359.999);
                 m.Set_dPh(lo ? 0 : 180);
                 m.SetT3(lo ? 20 : 1300000);
                 m.SetReadingsCntMin(lo ? 16 : 1024);
                 m.SetCC(lo ? 0 : 1);
                 m.SetMode(lo ? QGTMs_User : QGTMs_QxSK);
                 ch->SetMode(QGMdC_DDSMod);
             }
         }},
        {"tuning and external modulation at their extremes",
         [](TQvGen4& G) {
             // The tuner and external-modulation scales take any int32, so their extremes, with a
             // zero and a maximal ADC interval, must load back as well.
             G.ChA.Tuner.SetScale(std::numeric_limits<std::int32_t>::min());
             G.ChA.Tuner.SetADCTimerInterval(0);
             G.ChB.Tuner.SetScale(std::numeric_limits<std::int32_t>::max());
             G.ChB.Tuner.SetADCTimerInterval(std::numeric_limits<std::int32_t>::max());
             G.ChA.ExtModulation.SetScale(std::numeric_limits<std::int32_t>::max());
             G.ChB.ExtModulation.SetScale(-1);
             G.ChA.SetMode(QGMdC_tuning);
             G.ChB.SetMode(QGMdC_ExtModulation);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TQvGen4 source;
        c.Setup(source);
        TTempFile file("saved");
        source.SaveToFile(file.Path, QvSetUpFiles());
        TQvGen4 target;
        // ASSERT_NO_THROW stops the case if the reader throws, while the EXPECT inside still
        // checks that the load returned true.
        ASSERT_NO_THROW(EXPECT_TRUE(target.LoadFromFile(file.Path, QvSetUpFiles())));
        EXPECT_EQ(Snapshot(target), Snapshot(source));
    }
}

TEST(SettingsFile, FilesThatCannotBeOpened) {
    TQvGen4 gen;
    // A file inside a directory the test never creates, so it can be neither read nor written.
    const auto missing = std::filesystem::temp_directory_path() / "qvgen4_no_such_dir" / "x";
    // The unary + turns each captureless lambda into a plain function pointer, so both share one
    // type and fit one initializer list.
    for (auto op :
         {+[](TQvGen4&G, const std::filesystem::path&P) { G.LoadFromFile(P, QvSetUpFiles()); },
          +[](TQvGen4&G, const std::filesystem::path&P) { G.SaveToFile(P, QvSetUpFiles()); }}) {
        try {
            op(gen, missing);
            ADD_FAILURE() << "no error";
        } catch (const EQvGen4InOutError& e) {
            EXPECT_STREQ(e.what(), "Ошибка при открытии файла");
        }
    }
    // A directory opens as a stream but fails the first read: still the model's own error.
    try {
        // Loading the temporary directory itself takes the route where the stream opens and the
        // first read fails, and it must end in the same open error.
        gen.LoadFromFile(std::filesystem::temp_directory_path(), QvSetUpFiles());
        ADD_FAILURE() << "no error";
    } catch (const EQvGen4InOutError& e) {
        EXPECT_STREQ(e.what(), "Ошибка при открытии файла");
    }
}

// A FIFO (or a device) would hold open() or read() until a peer appears: refused at once, for
// loading and saving alike. A symbolic link to a saved file is followed.
TEST(SettingsFile, PathsThatAreNoRegularFileAreRefusedAtOnce) {
    TTempFile fifo("fifo");
    // mkfifo makes a named pipe with no reader or writer, so opening it for one side alone would
    // wait for the other.
    ASSERT_EQ(::mkfifo(fifo.Path.c_str(), 0600), 0);
    using TOp = void (*)(const std::filesystem::path&);
    // The device case ignores the FIFO path and loads /dev/zero, which opens at once but never
    // ends, so reading it to the end would not return.
    const std::pair<const char*, TOp> cases[] = {
        {"load a FIFO",
         [](const std::filesystem::path& P) { TQvGen4().LoadFromFile(P, QvSetUpFiles()); }},
        {"save to a FIFO",
         [](const std::filesystem::path& P) { TQvGen4().SaveToFile(P, QvSetUpFiles()); }},
        {"load a device",
         [](const std::filesystem::path&) { TQvGen4().LoadFromFile("/dev/zero", QvSetUpFiles()); }},
    };
    for (const auto& [name, op] : cases) {
        SCOPED_TRACE(name);
        // Each operation runs on another thread, so a call that blocks cannot hang the test. op is
        // copied into the lambda under a name of its own.
        auto result = std::async(std::launch::async, [&, op = op]() -> std::string {
            try {
                op(fifo.Path);
            } catch (const EQvGen4InOutError& e) {
                return e.what();
            }
            return "no error";
        });
        // One second is the budget; a call still running by then counts as blocked.
        if (result.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
            ADD_FAILURE() << "blocked";
            // Free the blocked call, so that the test can end.
            const int fd = ::open(fifo.Path.c_str(), O_RDWR | O_NONBLOCK);
            result.wait();
            ::close(fd);
            continue;
        }
        EXPECT_EQ(result.get(), "Ошибка при открытии файла");
    }

    TTempFile saved("target");
    TQvGen4 source;
    source.ChA.Set_sinFrequency(3000);
    source.SaveToFile(saved.Path, QvSetUpFiles());
    TTempFile link("link");
    // The link points at a saved regular file; loading through it must follow it and read channel
    // A's 3000.
    std::filesystem::create_symlink(saved.Path, link.Path);
    TQvGen4 target;
    EXPECT_TRUE(target.LoadFromFile(link.Path, QvSetUpFiles()));
    EXPECT_EQ(target.ChA.Frequency(), 3000);
}

TEST(SettingsFile, LoadingRunsOneCycleWithEveryValueInPlace) {
    TTempFile file("cycle");
    {
        TQvGen4 source;
        source.ChA.SetMode(QGMdC_gen);
        source.ChB.SetMode(QGMdC_gen);
        source.ChA.Set_sinFrequency(2000);
        source.ChB.SetPhase(90);
        source.SaveToFile(file.Path, QvSetUpFiles());
    }
    TGenOnRecorder r;
    r.Gen->SetActive(true);
    r.Link->ClearWrites();
    int cycles = 0;
    // This check runs inside the cycle. B's phase of 90 must already be stored when the single
    // cycle fires, so every loaded value is in place before any frame goes out.
    r.Gen->AfterUpdate = [&](TQvGen4& G) {
        ++cycles;
        EXPECT_EQ(G.ChB.Phase(), 90); // the last channel's values are in place already
    };
    EXPECT_TRUE(r.Gen->LoadFromFile(file.Path, QvSetUpFiles()));
    EXPECT_EQ(cycles, 1);
    EXPECT_TRUE(r.Gen->AutoUpdate());
    // Frame order is the same as in the update-cycle tests: reset, channel A's four frames,
    // channel B's four frames, then the closing frame.
    EXPECT_THAT(r.Lines(),
                testing::ElementsAre("F0 00 00 00 00 00", "F1 00 00 00 00 00", "04 01 47 AE 13 00",
                                     "02 3F FF 00 00 00", "05 00 00 00 00 00", "F9 00 00 00 00 00",
                                     "14 00 A3 D7 09 00", "12 3F FF 00 00 00", "15 10 00 00 00 00",
                                     "7F 00 00 00 00 00"));

    // With AutoUpdate off the values are stored and nothing is sent.
    TGenOnRecorder quiet;
    // AutoUpdate goes off before activation, so neither activating nor loading sends anything,
    // while the loaded values are still stored.
    quiet.Gen->SetAutoUpdate(false);
    quiet.Gen->SetActive(true);
    quiet.Link->ClearWrites();
    EXPECT_TRUE(quiet.Gen->LoadFromFile(file.Path, QvSetUpFiles()));
    EXPECT_FALSE(quiet.Gen->AutoUpdate());
    EXPECT_TRUE(quiet.Link->Writes().empty());
    EXPECT_EQ(quiet.Gen->ChA.Frequency(), 2000);
}

TEST(SettingsFile, ClockAndModesAreRestoredAsSaved) {
    TTempFile external("ext");
    TTempFile internal("int");
    {
        TQvGen4 source;
        source.SetUseExtRefFreq(true);
        source.SetFreqScale(8); // at 25 MHz
        source.SaveToFile(external.Path, QvSetUpFiles());
        TQvGen4().SaveToFile(internal.Path, QvSetUpFiles());
    }
    TQvGen4 gen;
    gen.LoadFromFile(external.Path, QvSetUpFiles());
    EXPECT_TRUE(gen.UseExtRefFreq());
    EXPECT_EQ(gen.FreqScale(), 8);
    // 25 MHz times the saved multiplier 8 gives 200.
    EXPECT_EQ(gen.GenFreq(), 200);

    // A generator on its own external clock takes the built-in one of the file whole.
    gen.SetRefFreq(10);
    gen.LoadFromFile(internal.Path, QvSetUpFiles());
    EXPECT_FALSE(gen.UseExtRefFreq());
    EXPECT_EQ(gen.RefFreq(), 25);
    EXPECT_EQ(gen.GenFreq(), 400);

    // Modes are stored as saved, without the rules of a mode change: channel B may hold A12.
    TBytes bytes = internal.Read();
    // Writing the mode byte straight into the record bypasses SetMode. The load must store it as
    // it is and fire no OnChModeChange.
    bytes[ChB] = QGMdC_ExtModulationA12;
    internal.Write(bytes);
    int changes = 0;
    gen.OnChModeChange = [&](TQvGen4Channel&, bool) { ++changes; };
    EXPECT_TRUE(gen.LoadFromFile(internal.Path, QvSetUpFiles()));
    EXPECT_EQ(gen.ChB.Mode(), QGMdC_ExtModulationA12);
    EXPECT_EQ(changes, 0);
}
