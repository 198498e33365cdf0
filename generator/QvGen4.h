// TQvGen4 stands for the two-channel DDS generator. Set properties on it and on its channels;
// with AutoUpdate on and the link open, every accepted change resets the instrument and writes
// the whole configuration anew (the update cycle). To change many values at once, set them while
// a TQvGen4UpdateBatch lives: that runs at most one cycle, at its end.
#pragma once

#include "QvGen4Channel.h"
#include "QvGen4Cmd.h"
#include "QvGen4FileSystem.h"
#include "QvGen4Link.h"
#include "QvGen4Options.h"
#include "QvGen4Tick.h"
#include "QvGen4Timer.h"
#include "QvGen4Types.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TQvGen4;

using TQvGen4NotifyEvent = std::function<void(TQvGen4& Sender)>;
using TQvGen4ParamErrorEvent =
    std::function<void(TQvGen4Channel& Channel, TQvGen4Parameters Param, const double& Value)>;
using TQvGen4ChannelEvent = std::function<void(TQvGen4Channel& Channel)>;
// ByCompat is true for the channel that the compatibility rules changed on the other's behalf.
using TQvGen4ModeChangeEvent = std::function<void(TQvGen4Channel& Channel, bool ByCompat)>;
// Limit is the highest carrier amplitude, in percent, that leaves room for the swing.
using TQvGen4OverModulationEvent = std::function<void(TQvGen4Channel& Channel, double Limit)>;

class TQvGen4 {
public:
    // The built-in clock: a 25 MHz reference, multiplied by 16, the external reference off.
    static constexpr double REFFREQ_DEF = 25.0; // MHz
    static constexpr int FREQSCALE_DEF = 16;
    static constexpr bool USEEXTREFFREQ_DEF = false;
    // The multipliers the synthesizer's clock takes; below the range one is stored as 0.
    static constexpr int FREQSCALE_MIN = 4;
    static constexpr int FREQSCALE_MAX = 20;
    // The external reference clocks taken, MHz: what the reference field holds (three whole
    // digits, six decimals), so that any of them times any multiplier is a usable clock.
    static constexpr double REFFREQ_MIN = 0.000001;
    static constexpr double REFFREQ_MAX = 999.999999;
    static constexpr std::uint32_t RESPONSE_PAUSE_MS = 20; // after every command frame

    // Without a link the generator behaves as if no device were attached. Without a tick source
    // it waits on the wall clock.
    explicit TQvGen4(std::unique_ptr<TQvGen4Link> Link = nullptr,
                     std::unique_ptr<TQvGen4TickSource> Ticks = nullptr);
    ~TQvGen4();
    TQvGen4(const TQvGen4&) = delete;
    TQvGen4& operator=(const TQvGen4&) = delete;

    // The transport; may be exchanged only while inactive (the old one is closed already).
    void SetLink(std::unique_ptr<TQvGen4Link> Link);
    TQvGen4Link* Link() const { return FLink.get(); }
    void SetTickSource(std::unique_ptr<TQvGen4TickSource> Ticks);
    // The clock of the pauses between frames (a host's wait hook measures a cycle with it).
    TQvGen4TickSource& Ticks() const { return *FTicks; }
    // Where the tuners get their polling timers (see QvGen4Timer.h); none by default. Timers of
    // the former factory are dropped, and polling that should run is armed anew.
    void SetTimerFactory(TQvGen4TimerFactory Factory);
    // A disarmed timer from the factory, or null when there is none.
    std::unique_ptr<TQvGen4Timer> CreateTimer(std::function<void()> OnTimeout) const;

    // --- Link ---
    bool OpenFTPort();
    bool CloseFTPort();
    // Writes the frame, then pauses RESPONSE_PAUSE_MS; false (and nothing written) while inactive.
    // Every write first delivers what an interrupted one still owes the instrument (see FOwed).
    bool WriteCmdFTPort(const TQvGen4Cmd& Cmd);
    // A header frame and the data block it announces: if the header is cut short, the block is
    // owed with the header's rest.
    bool WriteBlockToFTPort(const TQvGen4Cmd& Header, const std::uint8_t* Data,
                            std::uint32_t Count);
    // The data block of a header already written.
    bool WriteBytesToFTPort(const std::uint8_t* Data, std::uint32_t Count);
    bool ReadBytesFromFTPort(std::uint8_t* Data, std::uint32_t Count);
    FT_STATUS Status() const { return FStatus; }

    // --- State and the update cycle ---
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    bool AutoUpdate() const { return FAutoUpdate; }
    void SetAutoUpdate(bool Value);
    void TryUpdateMode();
    void UpdateMode();
    void UpdateDependentTimers();
    void ResetGen();
    void UpdateDDSs(bool Value);
    void SetModeIntModulation(TQvGen4Channel& First, TQvGen4Channel* Second);
    void SetModeExtModulation(TQvGen4Channel& First, TQvGen4Channel* Second);
    void SetModeLFM(TQvGen4Channel& First, TQvGen4Channel* Second);
    bool CompareIntModForDuplex() const;

    // --- Settings file: clock, both channels with all their sub-objects, and the options, in
    // one fixed record whose bytes are the same on every platform ---
    // The file's bytes: the record in its disk form.
    std::vector<std::uint8_t> SaveToBytes() const;
    // Applies a file's bytes as written by SaveToBytes, as one batch: with AutoUpdate on,
    // exactly one update cycle runs once every value is in place. Bytes of another kind or
    // version raise OnErrorFile and return false. Bytes that end before the record does, or hold
    // a value no set-up can have, throw EQvGen4InOutError. Refused bytes leave the model as it
    // was; an error of the update cycle comes after every value is applied. Whatever follows the
    // record is ignored, so a file's first SETTINGS_READ_MAX bytes are all it needs.
    bool LoadFromBytes(const std::vector<std::uint8_t>& Bytes);
    static constexpr std::size_t SETTINGS_READ_MAX = 950; // every byte of the record a line feed
    // The same through a file of the host's file system. Throws EQvGen4InOutError when the file
    // cannot be opened, read or written.
    void SaveToFile(const std::filesystem::path& FileName, TQvGen4FileSystem& Files) const;
    bool LoadFromFile(const std::filesystem::path& FileName, TQvGen4FileSystem& Files);

    // --- Reference clock (MHz) ---
    // The one rule for the clock: which of a reference RefFreq (MHz) and a multiplier FreqScale
    // keeps them from giving a generator clock the model can use, and why (the operator's
    // words). The setters, the settings file, the application's options and the options dialog
    // all ask it.
    enum class TClockFault { None, RefFreq, FreqScale };
    struct TClockCheck {
        TClockFault Fault = TClockFault::None;
        std::string Message; // empty when the clock is usable
    };
    static TClockCheck CheckClock(double RefFreq, int FreqScale);
    // Refused (left as it was) when CheckClock with the multiplier in use objects; ignored
    // while the built-in reference is in use.
    bool UseExtRefFreq() const { return FUseExtRefFreq; }
    void SetUseExtRefFreq(bool Value);
    double RefFreq() const { return FRefFreq; }
    void SetRefFreq(double Value);
    int FreqScale() const { return FFreqScale; }
    // Above FREQSCALE_MAX the highest multiplier is taken; below FREQSCALE_MIN, or with a
    // reference that gives no usable clock, the value is refused.
    void SetFreqScale(int Value);
    double GenFreq() const { return FGenFreq; }
    void CalcGenFreq();
    void WriteExtFreqScale();

    // --- Conversions between physical values and register codes ---
    std::int32_t Conv_FreqToCode(double Hz) const;
    double Conv_CodeToFreq(double Code) const;
    static std::int32_t Conv_AmplToCode(double Percent);
    static double Conv_CodeToAmpl(double Code);
    static std::int32_t Conv_PhaseToCode(double Degrees);
    static double Conv_CodeToPhase(double Code);
    static double Conv_AmplTodB(double Percent);
    static double Conv_AdBToAmpl(double dB);
    // The model's frequencies are in kHz, the frequency word is computed from Hz.
    static double KHzToHz(double KHz) { return Conv_Value(KHz, 1000, 1); }
    // Rescales Value from the unit From to the unit To (both in one base unit): Value * From / To.
    static double Conv_Value(double Value, double From, double To);
    static double Conv_Value(double Value, double From, double To, signed char Digits);

    // --- Events (an empty one is skipped) ---
    // Detaches every event below. An owner whose handlers refer to itself calls it in its
    // destructor: the generator's own destruction still sends the reset frame and raises events.
    void ClearEvents();
    TQvGen4NotifyEvent OnFTError;
    TQvGen4ParamErrorEvent OnParamValueError;
    TQvGen4ChannelEvent OnADCTimer;
    TQvGen4NotifyEvent AfterUpdate;
    TQvGen4ModeChangeEvent OnChModeChange;
    TQvGen4NotifyEvent OnChangeActiveState;
    TQvGen4NotifyEvent OnGenResponseWait;
    TQvGen4OverModulationEvent OnOverModulation;
    TQvGen4NotifyEvent OnErrorFile;

private:
    friend class TQvGen4File; // a loaded set-up is stored as it was saved
    [[noreturn]] void LinkFailure(const char* Message);
    void Pause();
    bool WriteFrame(const TQvGen4Cmd& Cmd, const std::uint8_t* Block, std::uint32_t BlockCount);
    bool DeliverOwed();
    // Throws what would stop the update cycle on its way (no usable clock, a table divider out
    // of range) before it writes anything.
    void CheckCycle() const;
    // The running set-up: taken after a cycle that went through, put back (without a cycle)
    // when the next one is refused before writing, so that the model says what the
    // instrument does.
    std::vector<std::uint8_t> RunningRecord() const;
    void RestoreRunning();

    std::unique_ptr<TQvGen4Link> FLink;
    std::unique_ptr<TQvGen4TickSource> FTicks;
    TQvGen4TimerFactory FTimerFactory; // outlives the channels' timers
    FT_STATUS FStatus = FT_OK;
    // The bytes an interrupted write left undelivered (the rest of a frame, the data block a
    // delivered header announced). The instrument waits for them and would read the next frame
    // shifted, so they go out before anything else on this connection; a new one starts clean.
    std::vector<std::uint8_t> FOwed;
    // The record of the set-up the instrument runs; empty when that is not known (no cycle on
    // this connection yet, or the last one failed on its way).
    std::vector<std::uint8_t> FRunning;

public:
    TQvGen4ChannelA ChA;
    TQvGen4ChannelB ChB;
    TQvGen4Options Options;

private:
    double FRefFreq = REFFREQ_DEF;
    int FFreqScale = FREQSCALE_DEF;
    double FGenFreq = REFFREQ_DEF * FREQSCALE_DEF;
    bool FActive = false;
    bool FAutoUpdate = true;
    bool FUseExtRefFreq = USEEXTREFFREQ_DEF;
};

// Batches changes into one update cycle. AutoUpdate is off while the guard lives; at its end,
// also when an exception leaves the scope, AutoUpdate gets back the value it had, which runs one
// update cycle when that value was on. An error of that cycle reaches the caller, except while
// another exception is already on its way: that one goes on and the cycle's error is dropped.
class TQvGen4UpdateBatch {
public:
    explicit TQvGen4UpdateBatch(TQvGen4& Gen);
    ~TQvGen4UpdateBatch() noexcept(false);
    TQvGen4UpdateBatch(const TQvGen4UpdateBatch&) = delete;
    TQvGen4UpdateBatch& operator=(const TQvGen4UpdateBatch&) = delete;

private:
    TQvGen4& FGen;
    const bool FPrevious;
    const int FUncaught; // exceptions in flight when the batch began
};

// An exception's message as the operator reads it (QvGen4ShownText) and, when the link failed,
// the link's own reason after it:
// "Ошибка при записи команды в FTPort: ошибка записи по USB: LIBUSB_ERROR_NO_DEVICE".
std::string QvGen4FailureText(const std::exception& E, const TQvGen4& Gen);
