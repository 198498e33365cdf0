// The three colours of a channel panel, the colours each channel starts with, and the small
// interface through which the options dialog edits a panel's colour options. Colours are
// 0x00BBGGRR integers (red in the low byte).
#pragma once

struct TQvPanelColors {
    int NameText; // the channel's name on its output switch
    int On;       // the panel while the output is on
    int Off;      // the panel while the output is off
};

// Channel A is drawn in red, channel B in blue; the off colour is a greyed shade of the on one.
// They are the defaults of the colour options, the main window's panel settings and the data
// module's styles of the two channels.
constexpr TQvPanelColors QvStartColorsChA{192, 12632319, 13816556};
constexpr TQvPanelColors QvStartColorsChB{12582912, 16761024, 15520466};

// A panel's colour options (section "ChA" or "ChB" of the INI file) as the options dialog reads
// and writes them; the panel takes them on only in its ApplyColorOptions.
class TQvPanelColorOptions {
public:
    virtual TQvPanelColors ColorOptions() const = 0;
    virtual void SetColorOptions(const TQvPanelColors& Colors) = 0;

protected:
    ~TQvPanelColorOptions() = default;
};
