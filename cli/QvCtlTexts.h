// Every text qvgen4ctl itself gives a person, in one list: its messages on stderr and its --help.
// English is their source language; the Russian ones come from translations/qvgen4ctl_ru.ts
// (context "qvgen4ctl"), looked up where a text is shown (TQvText::Shown). "%1", "%2", … mark the
// fields: paths, file names, numbers, options and values, which no translation touches. What
// scripts read (frames, show, the device list, the JSON snapshot, "listening on …") is no text
// of this list.
#pragma once

#include "QvGen4ShownText.h"

#include <utility>
#include <vector>

// Marks a text for Qt's translation tools (lupdate runs with QT_TRANSLATE_NOOP aliased to it);
// the compiler only sees the text.
#define QV_CTL_TEXT(Context, Text) Text

namespace QvCtlTexts {
// Only this constant reaches the runtime lookup, because QV_CTL_TEXT drops its first argument,
// which lupdate alone reads. The literal "qvgen4ctl" in every entry below and this value must stay
// equal, or the Russian texts are filed under one context and looked up in another.
inline constexpr const char* Context = "qvgen4ctl";

// Usage errors.
inline constexpr const char* MissingCommand =
    QV_CTL_TEXT("qvgen4ctl", "missing command (try --help)");
inline constexpr const char* UnknownCommand =
    QV_CTL_TEXT("qvgen4ctl", "unknown command '%1' (try --help)");
// Path=Value is the ASSIGNMENT form of HelpUsage; each accepted one becomes a TQvCtlAssignment
// whose Text later fills %2 of Refused.
inline constexpr const char* ExpectedAssignment =
    QV_CTL_TEXT("qvgen4ctl", "expected Path=Value, got '%1'");
inline constexpr const char* UnknownPath = QV_CTL_TEXT("qvgen4ctl", "unknown path '%1'");
// %1 the path, %2 the value as given.
inline constexpr const char* ExpectedBool =
    QV_CTL_TEXT("qvgen4ctl", "%1: expected true or false, got '%2'");
inline constexpr const char* MalformedInteger =
    QV_CTL_TEXT("qvgen4ctl", "%1: malformed integer '%2'");
inline constexpr const char* MalformedNumber =
    QV_CTL_TEXT("qvgen4ctl", "%1: malformed number '%2'");
inline constexpr const char* UnknownEnumerator =
    QV_CTL_TEXT("qvgen4ctl", "%1: unknown enumerator '%2'");
// %1 the reason (one of the four below), %2 the value, %3 the kinds of fault.
inline constexpr const char* BadFault = QV_CTL_TEXT("qvgen4ctl", "--fault: %1 in '%2' (%3)");
// This and the three reasons after it fill %1 of BadFault. Because QvCtlText takes its fields as
// TQvText, a reason can travel as a nested text and be translated along with the template.
inline constexpr const char* FaultUnknownKind = QV_CTL_TEXT("qvgen4ctl", "unknown kind");
// %1 the kind, %2 "@N" or ":K".
inline constexpr const char* FaultTakesNo = QV_CTL_TEXT("qvgen4ctl", "%1 takes no %2");
// N fills TQvCtlFault::N, which ArmFaults hands to FailWrite, PullOutAfterFrames or GarbleWrite;
// writes count from 1, so 0 is rejected, and write-error@1 hits the first write, the reset frame.
inline constexpr const char* FaultBadN = QV_CTL_TEXT("qvgen4ctl", "N must be a positive integer");
// K fills TQvCtlFault::Bytes, the byte count that ArmFaults passes along with FT_OK for
// short-write:K@N.
inline constexpr const char* FaultBadK = QV_CTL_TEXT("qvgen4ctl", "K must be a positive integer");
// %1 the option.
inline constexpr const char* ExpectedPort =
    QV_CTL_TEXT("qvgen4ctl", "%1: expected a port (0 to 65535) or off, got '%2'");
// %1 is the option. Prepare loads the file before it assigns stage 0, so a --load placed after a
// '--' could not belong to the stage it stands in.
inline constexpr const char* LoadBeforeStages =
    QV_CTL_TEXT("qvgen4ctl", "%1 goes before the first '--'");
// QvCtlLanguageArg yields empty for a value it does not know, so this message itself comes out in
// the default language, not in the one asked for.
inline constexpr const char* ExpectedLanguage =
    QV_CTL_TEXT("qvgen4ctl", "%1: expected ru or en, got '%2'");
// %2 the link's own reason (English).
inline constexpr const char* BadDevice = QV_CTL_TEXT("qvgen4ctl", "%1: %2");
inline constexpr const char* ExpectedListen =
    QV_CTL_TEXT("qvgen4ctl", "%1: expected ADDRESS:PORT (port 0 to 65535), got '%2'");
// --count fills TQvCtlRequest::Count, the number of Poll iterations; at 0 adc would print no
// reading at all, so only values from 1 up pass.
inline constexpr const char* ExpectedCount =
    QV_CTL_TEXT("qvgen4ctl", "%1: expected a positive integer, got '%2'");
// %1 is the command. save assigns only stage 0 in Prepare and runs no cycle, so any later stage
// would be dropped without a word.
inline constexpr const char* StagesNotOf =
    QV_CTL_TEXT("qvgen4ctl", "'--' splits stages of frames, show and apply only, not of %1");
// %1 the option as given, %2 the command.
inline constexpr const char* UnknownOption = QV_CTL_TEXT("qvgen4ctl", "unknown option '%1' for %2");
inline constexpr const char* GivenTwice = QV_CTL_TEXT("qvgen4ctl", "%1 given twice");
inline constexpr const char* NeedsValue = QV_CTL_TEXT("qvgen4ctl", "%1 needs a value");
// Without a file name SaveFile stays an empty string, and Save hands SaveFile straight to
// SaveToFile.
inline constexpr const char* SaveNeedsFile = QV_CTL_TEXT("qvgen4ctl", "save needs a file name");
// Devices enumerates with QvListUsbChips and filters with Usb.Matches only, so no other --device
// has anything to list.
inline constexpr const char* DevicesUsbOnly =
    QV_CTL_TEXT("qvgen4ctl", "devices lists USB chips only");
// %1 is the option. ArmFaults runs only when the link casts to TQvVirtualLink, so on a USB link
// the faults would be dropped silently; this turns that into a usage error instead.
inline constexpr const char* FaultNeedsVirtual =
    QV_CTL_TEXT("qvgen4ctl", "%1 needs --device virtual");

// Messages of a run. "stage 2: " goes before a message about one stage of several.
inline constexpr const char* Stage = QV_CTL_TEXT("qvgen4ctl", "stage %1: ");
// %1 the channel, %2 the amplitude, %3 the limit.
inline constexpr const char* OverModulation = QV_CTL_TEXT(
    "qvgen4ctl", "%1: over-modulation: Amplitude %2 is above the limit %3; not corrected");
// %1 the path, %2 the value as given, %3 the value the model keeps.
inline constexpr const char* Refused = QV_CTL_TEXT("qvgen4ctl", "refused: %1=%2 (keeps %3)");
inline constexpr const char* RefusedServe = QV_CTL_TEXT("qvgen4ctl", "refused: %1=%2");
// Load reports this when LoadFromFile returns false; when it throws EQvGen4Error instead, the file
// name is followed by the model's own message, not by this text.
inline constexpr const char* NotASettingsFile =
    QV_CTL_TEXT("qvgen4ctl", "%1: not a settings file of this generator (signature or version)");
// Reported whenever QvListUsbChips sets its error text, which fills %1; devices then exits with
// status 1.
inline constexpr const char* CannotListUsb =
    QV_CTL_TEXT("qvgen4ctl", "cannot list the USB devices: %1");
// %1 is filled with the literal enumerator name QGMdC_tuning, kept out of the template so no
// translation alters it. Program returns status 2 here, after parsing but before the link opens.
inline constexpr const char* AdcNeedsTuning = QV_CTL_TEXT("qvgen4ctl", "adc needs a channel in %1");
// %1 is Gen.Status() in decimal. QvCtlOpenDevice appends ": " and the link's LastError after this
// text whenever that error is not empty.
inline constexpr const char* CannotOpen =
    QV_CTL_TEXT("qvgen4ctl", "cannot open the device (status %1)");
inline constexpr const char* CannotClose =
    QV_CTL_TEXT("qvgen4ctl", "cannot close the device (status %1)");
// %1 the offset, %2 the instrument's reason.
inline constexpr const char* ProtocolError =
    QV_CTL_TEXT("qvgen4ctl", "protocol error at byte %1: %2");
// Comes only after the ten ProtocolError lines that ReportProtocolErrors shows, and only when
// there are more; %1 is the full count. With 14 errors stderr gets 10 lines, then "14 protocol
// errors in all".
inline constexpr const char* ProtocolErrorCount =
    QV_CTL_TEXT("qvgen4ctl", "%1 protocol errors in all");
// %1 the language, %2 the folders searched.
inline constexpr const char* NoTranslation =
    QV_CTL_TEXT("qvgen4ctl", "translation '%1' not found in %2");

// The server.
inline constexpr const char* NoIpAddress = QV_CTL_TEXT("qvgen4ctl", "%1: '%2' is no IP address");
inline constexpr const char* NotLoopback =
    QV_CTL_TEXT("qvgen4ctl", "warning: listening on %1, not only on the loopback address: "
                             "whoever reaches this port controls the instrument");
// %1 the address, %2 the system's reason.
inline constexpr const char* CannotListen = QV_CTL_TEXT("qvgen4ctl", "cannot listen on %1: %2");
inline constexpr const char* CannotListenVxi11 =
    QV_CTL_TEXT("qvgen4ctl", "cannot listen for VXI-11 on %1: %2");
// %1 is the port mapper's port, TQvCtlRequest::PortmapPort, 111 by default; on Linux a port below
// 1024 needs root or CAP_NET_BIND_SERVICE, which is why the text names both.
inline constexpr const char* Vxi11Unreachable = QV_CTL_TEXT(
    "qvgen4ctl", "VXI-11 clients cannot find this server: port %1 is not ours to answer (run "
                 "as root, or with CAP_NET_BIND_SERVICE) and no port mapper of the system "
                 "(rpcbind) takes the registration; raw-socket clients are not affected");
inline constexpr const char* UnreadAnswers =
    QV_CTL_TEXT("qvgen4ctl", "a client left over 1 MiB of answers unread: disconnected");
inline constexpr const char* NoSignalSockets =
    QV_CTL_TEXT("qvgen4ctl", "no socket pair for the signals");

// --help, block by block; %1 in the command blocks stands for the keys of the devices.
inline constexpr const char* HelpUsage = QV_CTL_TEXT(
    "qvgen4ctl",
    "Usage: qvgen4ctl COMMAND [OPTIONS] [--load FILE] [ASSIGNMENT ...] [-- ASSIGNMENT ...]...\n"
    "\n"
    "Starts from the program's start-up set-up (both channels off, AutoUpdate off), loads FILE "
    "if\n"
    "given, applies each ASSIGNMENT Path=Value in order through the property's setter, then "
    "runs\n"
    "COMMAND.\n");
// This describes Cycles. Each later stage is assigned with AutoUpdate off, then switching
// AutoUpdate on runs the cycle; Cycles prints the "--" line only for frames or with --trace, and
// show assigns the stages in turn without a link.
inline constexpr const char* HelpStages = QV_CTL_TEXT(
    "qvgen4ctl",
    "\n"
    "Stages (frames, show, apply): a lone -- splits the assignments into stages, to see what a "
    "change\n"
    "sends. Each stage is applied as above with AutoUpdate off, then (frames, apply) AutoUpdate "
    "goes on\n"
    "and runs one update cycle. The link stays open from the first cycle to the last, so each "
    "cycle\n"
    "starts from what the stages before it left in the model and the instrument. --load goes "
    "before\n"
    "the first --: FILE is loaded before the first stage. frames (and apply --trace) prints a "
    "line --\n"
    "between two cycles; show prints the paths after the last stage. A stage with no assignments "
    "runs\n"
    "the cycle again.\n"
    "  e.g. qvgen4ctl frames ChA.Mode=QGMdC_LFM ChA.Frequency=2000 -- ChA.Frequency=1000\n");
// These commands need no instrument: frames records into a TQvRecordingLink, show and save use a
// generator without a link, and devices only lists chips.
inline constexpr const char* HelpCommandsModel = QV_CTL_TEXT(
    "qvgen4ctl",
    "\n"
    "Commands:\n"
    "  frames                 print the bytes of the update cycle (of each stage), one write "
    "per line\n"
    "  show                   print every path as Path=Value\n"
    "  save FILE2             write the set-up to a settings file\n"
    "  devices [--device usb:vendor=HEX,product=HEX]\n"
    "                         list the FTDI chips plugged in: bus path, vendor:product,\n"
    "                         manufacturer, description, serial number, and whether another\n"
    "                         program holds it\n");
// Both %1 take the same device keys. The adc wait before each reading is ADCTimerInterval in
// milliseconds, with a negative value counted as 0; it is skipped when
// QVGEN4CTL_VIRTUAL_CLOCK=manual on the virtual device.
inline constexpr const char* HelpCommandsDevice = QV_CTL_TEXT(
    "qvgen4ctl",
    "  apply [--device %1] [--trace]\n"
    "                         program the instrument with one update cycle (one per stage) and\n"
    "                         leave it running; --trace prints each frame and its decoded line;\n"
    "                         the virtual instrument's JSON snapshot is printed at the end\n"
    "  adc [--device %1] [--count N]\n"
    "                         program as apply does, then read the ADC N times (default 1) at "
    "the\n"
    "                         tuning channel's ADCTimerInterval; one channel must be in\n"
    "                         QGMdC_tuning\n");
inline constexpr const char* HelpCommandsServe = QV_CTL_TEXT(
    "qvgen4ctl",
    "  serve [--listen ADDRESS:PORT] [--device %1] [--trace]\n"
    "        [--vxi11 PORT|off] [--portmap PORT|off]\n"
    "                         SCPI server on a raw TCP socket (default 127.0.0.1:5025): starts\n"
    "                         from the start-up set-up (or --load FILE), programs the "
    "instrument\n"
    "                         and serves one controlling client at a time; a second one gets "
    "an\n"
    "                         error line and is closed. Port 0 lets the system choose; the "
    "server\n"
    "                         prints \"listening on ADDRESS:PORT\". Commands: docs/scpi.md. "
    "Settings\n"
    "                         files of MMEMory live in the current folder. SIGINT or SIGTERM\n"
    "                         resets the instrument and stops. --trace prints each frame.\n"
    "                         Beside it, on the same address and session, the VXI-11 core\n"
    "                         channel (VISA TCPIP::HOST::INSTR, lxi scpi) on --vxi11 PORT\n"
    "                         (default: one the system chooses; printed as \"vxi-11 on\n"
    "                         ADDRESS:PORT\"), found through a port mapper on --portmap PORT\n"
    "                         (default 111; printed as \"portmap on ADDRESS:PORT\") or, where "
    "that\n"
    "                         port is taken, through the system's rpcbind.\n");
inline constexpr const char* HelpDevice = QV_CTL_TEXT(
    "qvgen4ctl",
    "  The device is usb unless --device virtual is given. With several FTDI chips plugged in, "
    "name\n"
    "  the instrument's: --device usb:serial=SERIAL, usb:desc=DESCRIPTION or "
    "usb:bus=BUS-PORT[.PORT]\n"
    "  (as devices prints them), combined with commas; vendor=HEX and product=HEX look for other "
    "ids\n"
    "  than FTDI's own. Several candidates and no choice: the device is not opened and the\n"
    "  candidates are listed (exit 1); a chip another program holds is never replaced by "
    "another.\n");
// Each kind listed corresponds to one TQvCtlFaultKind that ArmFaults arms, so a new kind needs an
// entry here, in the enum and in that switch. The later stages still run because Cycles continues
// while Faults is not empty.
inline constexpr const char* HelpFault = QV_CTL_TEXT(
    "qvgen4ctl",
    "  --fault KIND[@N]       (apply, adc, serve; with --device virtual) make the virtual\n"
    "                         instrument fail, to rehearse a script's error handling; may be\n"
    "                         given more than once.\n"
    "                         Writes are counted from the first one after opening (1 = the "
    "reset\n"
    "                         frame); each frame and each data block is one write. N is 1 if "
    "left out.\n"
    "                           no-device          opening finds no device\n"
    "                           write-error@N      the N-th write fails (FT_IO_ERROR), nothing "
    "taken\n"
    "                           short-write:K@N    the N-th write delivers only its first K "
    "bytes\n"
    "                                              (K is 1 if left out) and reports success\n"
    "                           silent-reads       queries get no answer: every read times out\n"
    "                           pull-out@N         the device is gone after N more frames\n"
    "                           noise@N            the N-th write arrives with its first byte\n"
    "                                              garbled: the instrument reports protocol "
    "errors\n"
    "                         With --fault, a failed cycle is reported and the later stages "
    "still\n"
    "                         run on the same link (the exit status is 1), so that stage 2 "
    "shows\n"
    "                         how the instrument recovers.\n"
    "  e.g. qvgen4ctl apply --device virtual --fault short-write:2@3 ChA.Mode=QGMdC_gen --\n");
inline constexpr const char* HelpLanguage = QV_CTL_TEXT(
    "qvgen4ctl",
    "\n"
    "  --lang ru|en           the language of this tool's messages and help, and of the "
    "generator\n"
    "                         model's messages (device, settings file and range errors): "
    "Russian\n"
    "                         or English; by default the system's (LC_ALL, LC_MESSAGES, LANG; "
    "C is\n"
    "                         Russian). What scripts read (frames, show, devices, the JSON\n"
    "                         snapshot, \"listening on\") is the same in both.\n");
// This list is written by hand. show prints every row of QvGen4Params, so a new path must be
// checked against that output, not against this list.
inline constexpr const char* HelpPaths = QV_CTL_TEXT(
    "qvgen4ctl",
    "\n"
    "Paths: UseExtRefFreq RefFreq FreqScale Options.EnableDuplexIntMod "
    "Options.OverModulationNotify,\n"
    "  and for ChA and ChB: Mode Frequency Amplitude Phase\n"
    "  Tuner.Type|Scale|ADCTimerEnabled|ADCTimerInterval\n"
    "  IntModulation.Type|Fm|dA|dF|dPh|CC|MathFuncType   ExtModulation.Type|Scale\n"
    "  LFM.FreqTop|Tinc0|Tinc1|Tdec0|Tdec1\n"
    "  DDSMod.F1..F4|dF|Ph1..Ph4|dPh|T1..T4|Mode|Type|UseExtTimes|ContBidiRamp|Fm|MathFuncType|"
    "CC|\n"
    "  ReadingsCntMin                               e.g. ChB.DDSMod.T3=2000\n");
// Assign finds a refusal by reading the path back after its setter. Any difference sets the
// refused flag, which Done turns into status 3.
inline constexpr const char* HelpValues = QV_CTL_TEXT(
    "qvgen4ctl",
    "Values: numbers in the model's units (kHz, Hz, %, degrees, us, ns) with \".\" as decimal "
    "point;\n"
    "  true/false; enumerator names (QGMdC_IntModulation, QGAFPms_ampl, QMFT_triangle, "
    "QGTMs_QxSK).\n"
    "  A value the setter refuses is reported on stderr and the run goes on; with stages, the\n"
    "  message names the stage (\"stage 2: refused: ...\").\n"
    "  Over-modulation is reported on stderr and not corrected.\n");
// The numbers are QvCtlExitOk, QvCtlExitFailure, QvCtlExitUsage and QvCtlExitRefused. Status 3
// comes from Done, which runs only when no cycle, file or protocol check failed, so status 1 wins
// over 3.
inline constexpr const char* HelpExit = QV_CTL_TEXT(
    "qvgen4ctl",
    "\n"
    "Exit status: 0 all taken and done; 3 some assignment refused (after all stages ran); 1 "
    "device,\n"
    "  file or update failure (the run stops at the failing cycle, the cycles before it "
    "printed), or\n"
    "  a protocol error the virtual instrument reported (each on stderr); 2 usage error.\n");
} // namespace QvCtlTexts

// Template of the list above with its fields.
inline TQvText QvCtlText(const char* Template, std::vector<TQvText> Fields = {}) {
    // Wraps a template with the shared Context and its fields. Translation waits until Shown, so a
    // text built before the language is loaded still shows in it. Fields passed as std::string, as
    // the run's callers do, convert to TQvText.
    return {QvCtlTexts::Context, Template, std::move(Fields)};
}
