// The SCPI parser and session: any line ends in commands and at most one error, and running it
// on a generator without a device never throws, whatever the bytes.
#include "QvFuzzSession.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view line(reinterpret_cast<const char*>(Data), Size);
    const TQvScpiProgram program = QvScpiParseLine(line);
    for (const auto& cmd : program.Commands) {
        if (cmd.Nodes.empty()) {
            std::abort();
        }
    }
    if (program.Error && program.Error->Code >= 0) {
        std::abort();
    }
    // No link: setters and queries run, no cycle reaches a device, no file is written (names
    // with a '/' are refused, and the state folder does not exist).
    TQvScpiHost host = QvFuzzHost();
    TQvScpiSession session(QvFuzzGenerator(), host);
    (void)session.Execute(line);
    while (session.ErrorCount() > 0) {
        (void)session.PopError();
    }
    return 0;
}
